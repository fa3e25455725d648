/*
 * Trims at most two line-end characters from a view; the in-place form then ends the line there.
 */
#include "convert/strip_line_end.h"

#include <cstring>

namespace quillet {

std::string_view stripLineEnd(std::string_view text) {
  if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // "a\r\r" loses both characters, "a\n\n" only one.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

std::string_view stripLineEnd(char* line) {
  const std::string_view text = stripLineEnd(std::string_view(line, std::strlen(line)));
  line[text.size()] = '\0';
  return text;
}

}  // namespace quillet
