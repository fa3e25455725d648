#include "convert/blank_line.h"

#include <cstring>

#include "convert/field.h"

namespace quillet {

bool isBlankLine(const char* line) {
  constexpr char kDelimiters[] = {kDelimiter, '\0'};
  return line[std::strspn(line, kDelimiters)] == '\0';
}

}  // namespace quillet
