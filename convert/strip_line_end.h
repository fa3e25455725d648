#ifndef QUILLET_CONVERT_STRIP_LINE_END_H
#define QUILLET_CONVERT_STRIP_LINE_END_H

#include <string_view>

namespace quillet {

// Removes a line's end in place and gives the text that remains (still zero-terminated in the
// line). The text ends at the line's first zero byte. If its last character is a line feed or a
// carriage return, that goes; then, if its last character is a carriage return, that goes too.
std::string_view stripLineEnd(char* line);

// The same for a text already cut at its first zero byte, without changing it.
std::string_view stripLineEnd(std::string_view text);

}  // namespace quillet

#endif
