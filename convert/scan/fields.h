#ifndef QUILLET_CONVERT_SCAN_FIELDS_H
#define QUILLET_CONVERT_SCAN_FIELDS_H

#include <cstddef>
#include <span>
#include <string_view>

namespace quillet::convert {

// Fields are separated by commas; a double quote opens a quoted field only as a field's first
// character. Neither can be changed.
inline constexpr char kDelimiter = ',';
inline constexpr char kQuote = '"';

// One field taken from a modifiable line. Its text is a piece of that line, ended in place:
// text.data()[text.size()] is a zero byte.
struct Field {
  std::string_view text;
  char* next = nullptr;  // where the next field begins; nullptr when this field is the last
  bool quoted = false;   // the field began with a double quote

  bool last() const { return next == nullptr; }
};

// Takes the field that begins at start, a position in a modifiable zero-terminated line, and
// ends its text in place.
//
// A field whose first character is a double quote is quoted: its text follows the quote, with
// doubled quotes un-doubled (unquoteField), up to the closing quote, which becomes the text's
// zero. If the line ends right after the closing quote, or right after the one character that
// follows it, the field is the last; otherwise that one character is skipped, whatever it is,
// and the next field begins after it. Without a closing quote the text runs to the end of the
// line and the field is the last.
//
// Any other field is plain: its text runs up to the first delimiter, which becomes its zero, and
// the next field begins after the delimiter (an empty field, when the delimiter ends the line);
// without a delimiter the text runs to the end of the line and the field is the last.
//
// Walking a line means taking fields from its first character, then from each next position,
// until one is the last: every line has at least one field.
Field takeField(char* start);

// Un-doubles the quotes of a quoted field in place, from text (the character just after the
// opening quote), and gives the position of the closing quote, or nullptr when the line ends
// first (the field then runs to the end of the line).
//
// A double quote followed by another stands for one: the first of the two is removed and the
// rest of the line moves one place to the left, so the bytes after the closing quote, and the
// line's terminating zero, end up where removing the quotes one at a time would put them (the
// places they leave behind at the end of the line are zero). The line is read and written once,
// however many quotes are doubled: one cursor reads, one writes, and the rest of the line moves
// in a single step at the closing quote.
char* unquoteField(char* text);

// Splits a modifiable zero-terminated line in place into exactly cells.size() cell texts and
// stores a pointer to each: cell j is the line's field j (as takeField gives it); once the
// line's last field is taken, the remaining cells are empty texts (they point at that field's
// terminating zero). Fields after the last cell are not examined. Every pointer lies inside the
// line, so the cells live as long as the line does. With no cells the line is not touched.
void splitRecord(char* line, std::span<const char*> cells);

// The number, counted from 1, of the last used field of a zero-terminated line; 0 when no field
// is used. A quoted field is always used, even with an empty text; a plain field is used when
// it is not empty. The fields are those that walking the line with takeField gives, but the
// line is only read, never changed, so other tests (isBlankLine) can look at it afterwards.
std::size_t countUsedFields(const char* line);

// True when a zero-terminated line is empty or holds nothing but delimiters. Any other
// character, a space or a quote included, makes it not blank.
bool isBlankLine(const char* line);
bool isBlankLine(std::string_view text);

}  // namespace quillet::convert

#endif
