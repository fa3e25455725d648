#ifndef QUILLET_CONVERT_BLANK_LINE_H
#define QUILLET_CONVERT_BLANK_LINE_H

#include <string_view>

namespace quillet {

// True when a zero-terminated line is empty or holds nothing but delimiters. Any other
// character, a space or a quote included, makes it not blank.
bool isBlankLine(const char* line);
bool isBlankLine(std::string_view text);

}  // namespace quillet

#endif
