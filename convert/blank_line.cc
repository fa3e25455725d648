/*
 * Looks for the first character that is no delimiter; finding none, as in empty text, means blank.
 */
#include "convert/blank_line.h"

#include "convert/field.h"

namespace quillet {

bool isBlankLine(const char* line) { return isBlankLine(std::string_view(line)); }

bool isBlankLine(std::string_view text) {
  return text.find_first_not_of(kDelimiter) == std::string_view::npos;
}

}  // namespace quillet
