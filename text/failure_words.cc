/*
 * Turns the library's result codes into words for the user. Two constant tables pair codes with
 * texts, one for conversion and one for opening a file. conversionFailure and openFailure each
 * search their own table through wordsFor, and name the bare number when it has no entry. The
 * search goes by number alone, so a code must be looked up in the table of the operation that gave
 * it.
 */
#include "text/failure_words.h"

#include <span>

#include "api/quillet.h"

namespace quillet::text {
namespace {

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

// The results of QltDllImportOpen.
constexpr CodeWords kOpenWords[] = {
    {QLT_OPEN_BYTE_ORDER, "this machine's byte order is not one the library knows"},
    {QLT_OPEN_FILE, "the file cannot be opened"},
    {QLT_OPEN_NO_MEMORY, "there is no memory for its record list"},
    {QLT_OPEN_SHORT, "it is no database: shorter than a database header, or without records"},
    {QLT_OPEN_LIST, "its record list is cut short"},
    {QLT_OPEN_CREATOR, "it is not a quillet database (its creator is not \"Qlt1\")"},
};

}  // namespace

// Searches from the front, so the first of two entries with one code would win. The pointer
// returned is the entry's own, not a copy; the tables here point to string literals, which last as
// long as the program.
const char* wordsFor(std::span<const CodeWords> table, std::int32_t code) {
  for (const CodeWords& entry : table) {
    if (entry.code == code) return entry.words;
  }
  return nullptr;
}

std::string openFailure(std::int32_t code) {
  // The null test has to come before the return, because a std::string cannot be built from a null
  // pointer.
  if (const char* words = wordsFor(kOpenWords, code)) return words;
  return "the library refused it with code " + std::to_string(code);
}

std::string conversionFailure(std::int32_t status) {
  if (const char* words = wordsFor(kConversionWords, status)) return words;
  return "the library refused it with code " + std::to_string(status);
}

}  // namespace quillet::text
