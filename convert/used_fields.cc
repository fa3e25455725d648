#include "convert/used_fields.h"

#include <cstdint>
#include <cstring>

#include "convert/field.h"
#include "format/byte_search.h"

namespace quillet {
namespace {

// The closing quote of a quoted field whose text begins at text, or nullptr when the line ends
// (at end) first. Doubled quotes stand for one and do not close the field.
const char* findClosingQuote(const char* text, const char* end) {
  format::ByteFinder quotes(end, kQuote);
  for (const char* p = text;;) {
    const char* quote = quotes.find(p);
    if (quote == end) return nullptr;
    if (quote + 1 == end || quote[1] != kQuote) return quote;
    p = quote + 2;
  }
}

// The number of delimiters among the first length bytes of text, eight bytes at a time.
std::size_t countDelimiters(const char* text, std::size_t length) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kDelimiters = kOnes * static_cast<unsigned char>(kDelimiter);
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    const std::uint64_t x = word ^ kDelimiters;  // a zero byte where text has a delimiter
    // Exactly the high bits of x's zero bytes (no carry crosses a byte); the multiplication
    // adds them up in the top byte, where a popcount would be a library call on most targets.
    const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
    count += static_cast<std::size_t>(((zeros >> 7) * kOnes) >> 56);
  }
  for (; i < length; ++i) count += text[i] == kDelimiter;
  return count;
}

// A line without any quote has only plain fields: its last used field is the one holding its
// last character that is not a delimiter, numbered by the delimiters before that character.
std::size_t countUsedUnquoted(const char* line, std::size_t length) {
  std::size_t end = length;
  while (end > 0 && line[end - 1] == kDelimiter) --end;
  return end == 0 ? 0 : countDelimiters(line, end) + 1;
}

}  // namespace

// Un-doubling would move the bytes after a quoted field to the left, but not change them, so
// the walk finds the same field boundaries in the unchanged line.
std::size_t countUsedFields(const char* line) {
  // Most lines hold no quote at all; they are counted without walking field by field.
  const std::size_t length = std::strlen(line);
  if (std::memchr(line, kQuote, length) == nullptr) return countUsedUnquoted(line, length);
  const char* const lineEnd = line + length;
  std::size_t lastUsed = 0;
  const char* start = line;
  for (std::size_t number = 1;; ++number) {
    if (*start == kQuote) {
      lastUsed = number;
      const char* closing = findClosingQuote(start + 1, lineEnd);
      if (closing == nullptr || lineEnd - closing <= 2) return lastUsed;
      start = closing + 2;
      continue;
    }
    const char* end = format::findByte(start, lineEnd, kDelimiter);
    if (end != start) lastUsed = number;
    if (end == lineEnd) return lastUsed;
    start = end + 1;
  }
}

}  // namespace quillet
