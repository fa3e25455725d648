/*
 * Turns a conversion status into advice by searching a constant table from the top and copying the
 * words of the first row with that code. A code without a row gives a general sentence that ends
 * in its number, so the caller gets a text either way.
 */
#include "text/conversion_failure.h"

#include "api/quillet.h"

namespace quillet::text {
namespace {

// The words are string literals and outlive every call. Limits such as 65531 records and 20 fields
// are written out in them, so a changed limit needs its text changed too.
struct CodeWords {
  std::int32_t code;
  const char* words;
};

// The results of QltDllConv but the install step's.
constexpr CodeWords kConversionWords[] = {
    {QLT_CONV_NO_JOB, "the library lost the conversion job; run the command again"},
    {QLT_CONV_NO_NAME, "the database name is empty; give one with --name"},
    {QLT_CONV_BYTE_ORDER,
     "this machine's byte order is not one the library knows; convert on another machine"},
    {QLT_CONV_SOURCE,
     "the source file cannot be read; check that it exists, is a file and may be read"},
    {QLT_CONV_NO_MEMORY,
     "there is not enough memory; close other programs or split the source into smaller files"},
    {QLT_CONV_TOO_MANY_RECORDS,
     "the source gives more than 65531 records, the most a database holds; split it into "
     "smaller files"},
    {QLT_CONV_OUTPUT,
     "the database file cannot be written; check that its folder exists and may be written, "
     "that the disk has room, and that a file of that name is not read-only or open in another "
     "program (an older file of that name is left as it was)"},
    {QLT_CONV_TOO_MANY_FIELDS,
     "the label line has more than 20 fields, the most a database holds; shorten it, or "
     "convert without --first-line-labels"},
};

}  // namespace

std::string conversionFailure(std::int32_t status) {
  for (const CodeWords& entry : kConversionWords) {
    if (entry.code == status) return entry.words;
  }
  // The install step's codes end here, as they have no row.
  return "the library refused it with code " + std::to_string(status);
}

}  // namespace quillet::text
