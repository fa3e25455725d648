#include "convert/strip_line_end.h"

#include <cstring>

namespace quillet {

std::string_view stripLineEnd(char* line) {
  std::size_t length = std::strlen(line);
  if (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
  if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
  return {line, length};
}

}  // namespace quillet
