#ifndef QUILLET_CONVERT_TAKE_FIELD_H
#define QUILLET_CONVERT_TAKE_FIELD_H

#include "convert/field.h"

namespace quillet {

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

}  // namespace quillet

#endif
