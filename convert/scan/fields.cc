#include "convert/scan/fields.h"

#include <cstdint>
#include <cstring>

#include "scan64/byte_search.h"
#include "scan64/word_bytes.h"

namespace quillet::convert {
namespace {

// Moves the unread rest of the line, from read on, left to write, and zeroes the places it
// leaves at the end.
void moveRestOfLine(char* write, char* read) {
  const std::size_t rest = std::strlen(read) + 1;
  std::memmove(write, read, rest);
  std::memset(write + rest, 0, static_cast<std::size_t>(read - write));
}

// The closing quote of a quoted field whose text begins at text, or nullptr when the line ends
// (at end) first. Doubled quotes stand for one and do not close the field.
const char* findClosingQuote(const char* text, const char* end) {
  scan64::ByteFinder quotes(end, kQuote);
  for (const char* p = text;;) {
    const char* quote = quotes.find(p);
    if (quote == end) return nullptr;
    if (quote + 1 == end || quote[1] != kQuote) return quote;
    p = quote + 2;
  }
}

// The number of delimiters among the first length bytes of text, eight bytes at a time.
std::size_t countDelimiters(const char* text, std::size_t length) {
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    count += scan64::countOfHighBits(scan64::bytesEqualTo(word, kDelimiter));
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

Field takeField(char* start) {
  if (*start == kQuote) {
    char* text = start + 1;
    char* closing = unquoteField(text);
    if (closing == nullptr) return {{text, std::strlen(text)}, nullptr, true};
    *closing = '\0';
    const bool last = closing[1] == '\0' || closing[2] == '\0';
    return {{text, static_cast<std::size_t>(closing - text)}, last ? nullptr : closing + 2, true};
  }
  // strchr stops at the line's end as well, and costs much less than strcspn with two
  // characters: this is the search made for nearly every cell of a conversion.
  char* end = std::strchr(start, kDelimiter);
  if (end == nullptr) return {{start, std::strlen(start)}, nullptr, false};
  *end = '\0';
  return {{start, static_cast<std::size_t>(end - start)}, end + 1, false};
}

char* unquoteField(char* text) {
  char* read = text;
  char* write = text;
  for (;;) {
    const char c = *read;
    if (c == '\0') {
      std::memset(write, 0, static_cast<std::size_t>(read - write));
      return nullptr;
    }
    if (c == kQuote) {
      if (read[1] != kQuote) {
        if (write != read) moveRestOfLine(write, read);
        return write;
      }
      ++read;  // the first of the two goes
    }
    *write++ = *read++;
  }
}

void splitRecord(char* line, std::span<const char*> cells) {
  char* start = line;
  for (std::size_t j = 0; j < cells.size(); ++j) {
    const Field field = takeField(start);
    cells[j] = field.text.data();
    if (field.last()) {
      const char* empty = field.text.data() + field.text.size();
      for (++j; j < cells.size(); ++j) cells[j] = empty;
      return;
    }
    start = field.next;
  }
}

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
    const char* end = scan64::findByte(start, lineEnd, kDelimiter);
    if (end != start) lastUsed = number;
    if (end == lineEnd) return lastUsed;
    start = end + 1;
  }
}

bool isBlankLine(const char* line) { return isBlankLine(std::string_view(line)); }

bool isBlankLine(std::string_view text) {
  return text.find_first_not_of(kDelimiter) == std::string_view::npos;
}

}  // namespace quillet::convert
