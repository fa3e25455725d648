#include "convert/used_fields.h"

#include <cstring>

#include "convert/field.h"

namespace quillet {
namespace {

// The closing quote of a quoted field whose text begins at text, or nullptr when the line ends
// first. Doubled quotes stand for one and do not close the field.
const char* findClosingQuote(const char* text) {
  for (const char* p = text;; ++p) {
    if (*p == '\0') return nullptr;
    if (*p == kQuote) {
      if (p[1] != kQuote) return p;
      ++p;
    }
  }
}

}  // namespace

// Un-doubling would move the bytes after a quoted field to the left, but not change them, so
// the walk finds the same field boundaries in the unchanged line.
std::size_t countUsedFields(const char* line) {
  constexpr char kDelimiters[] = {kDelimiter, '\0'};
  std::size_t lastUsed = 0;
  const char* start = line;
  for (std::size_t number = 1;; ++number) {
    if (*start == kQuote) {
      lastUsed = number;
      const char* closing = findClosingQuote(start + 1);
      if (closing == nullptr || closing[1] == '\0' || closing[2] == '\0') return lastUsed;
      start = closing + 2;
      continue;
    }
    const char* end = start + std::strcspn(start, kDelimiters);
    if (end != start) lastUsed = number;
    if (*end != kDelimiter) return lastUsed;
    start = end + 1;
  }
}

}  // namespace quillet
