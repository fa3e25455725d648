#ifndef QUILLET_CONVERT_UNQUOTE_FIELD_H
#define QUILLET_CONVERT_UNQUOTE_FIELD_H

namespace quillet {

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

}  // namespace quillet

#endif
