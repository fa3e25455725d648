// The exported records are a binary contract with callers written in any language: every offset
// and size is pinned here, so a change to the header that moves a field fails the build.
#include <cstddef>

#include "api/quillet.h"
#include "format/database_layout.h"

// Every per-field table of the records has one entry for each field a database can hold.
static_assert(quillet::format::kMaxFields == QLT_MAX_FIELDS,
              "QLT_MAX_FIELDS is a database's field limit");

#define QLT_AT(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field " must stand at " #offset)

QLT_AT(ConversionOptions, firstLineHasLabels, 0);
QLT_AT(ConversionOptions, backupFlag, 2);
QLT_AT(ConversionOptions, skipBlankLines, 4);
QLT_AT(ConversionOptions, installAfter, 6);
QLT_AT(ConversionOptions, databaseName, 8);
QLT_AT(ConversionOptions, userName, 41);
QLT_AT(ConversionOptions, fieldLabels, 92);
QLT_AT(ConversionOptions, fieldTypes, 612);
QLT_AT(ConversionOptions, fieldLengths, 792);
QLT_AT(ConversionOptions, password, 872);
QLT_AT(ConversionOptions, infoText, 898);
QLT_AT(ConversionOptions, outputPath, 1923);
static_assert(sizeof(ConversionOptions) == 2173, "ConversionOptions is 2173 bytes");

QLT_AT(ImportHeader, labelCount, 0);
QLT_AT(ImportHeader, databaseName, 4);
QLT_AT(ImportHeader, fieldLabels, 37);
QLT_AT(ImportHeader, fieldTypes, 557);
QLT_AT(ImportHeader, fieldLengths, 737);
QLT_AT(ImportHeader, passwordDigest, 817);
QLT_AT(ImportHeader, infoText, 843);
static_assert(sizeof(ImportHeader) == 1868, "ImportHeader is 1868 bytes");

QLT_AT(RecordSlots, slotSize, 0);
QLT_AT(RecordSlots, slotCount, 4);
static_assert(sizeof(RecordSlots) == 8, "the slots of a RecordSlots begin at byte 8");

static_assert(sizeof(ConversionOptions::fieldLabels[0]) == 26 &&
                  sizeof(ConversionOptions::fieldTypes[0]) == 9 &&
                  sizeof(ConversionOptions::fieldLengths[0]) == 4,
              "per-field slots of ConversionOptions");
static_assert(sizeof(ImportHeader::fieldLabels[0]) == 26 &&
                  sizeof(ImportHeader::fieldTypes[0]) == 9 &&
                  sizeof(ImportHeader::fieldLengths[0]) == 4,
              "per-field slots of ImportHeader");
