/*
 * Fills the settings block by zeroing it whole and then copying in texts, each bounded by its own
 * field.
 */
#include "java/java_options.h"

#include <cstdio>
#include <cstring>

namespace quillet::java {
namespace {

// Width is deduced from the array, so the bound follows the field's declared size: a 26-byte field
// takes at most 25 characters. text must not be null.
template <std::size_t Width>
void copyCut(char (&field)[Width], const char* text) {
  std::size_t n = 0;
  while (n < Width - 1 && text[n] != '\0') ++n;
  std::memcpy(field, text, n);
  field[n] = '\0';
}

}  // namespace

void buildJavaOptions(ConversionOptions& options, const char* userName, const char* databaseName) {
  // Must come first, since it would wipe any field set before it.
  std::memset(&options, 0, sizeof options);
  options.installAfter = 1;
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    // "field0" to "field19": at most 7 characters and the NUL in a 26-byte slot.
    std::snprintf(options.fieldLabels[i], sizeof options.fieldLabels[i], "field%d", i);
    copyCut(options.fieldTypes[i], "t");
    copyCut(options.fieldLengths[i], "80");
  }
  copyCut(options.infoText, "created by QuilletExport java class");
  copyCut(options.databaseName, databaseName);
  copyCut(options.userName, userName);
  copyCut(options.outputPath, databaseName);
}

}  // namespace quillet::java
