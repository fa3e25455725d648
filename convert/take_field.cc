#include "convert/take_field.h"

#include <cstring>

#include "convert/unquote_field.h"

namespace quillet {

Field takeField(char* start) {
  if (*start == kQuote) {
    char* text = start + 1;
    char* closing = unquoteField(text);
    if (closing == nullptr) return {{text, std::strlen(text)}, nullptr, true};
    *closing = '\0';
    const bool last = closing[1] == '\0' || closing[2] == '\0';
    return {{text, static_cast<std::size_t>(closing - text)}, last ? nullptr : closing + 2, true};
  }
  constexpr char kDelimiters[] = {kDelimiter, '\0'};
  const std::size_t length = std::strcspn(start, kDelimiters);
  char* end = start + length;
  if (*end != kDelimiter) return {{start, length}, nullptr, false};
  *end = '\0';
  return {{start, length}, end + 1, false};
}

}  // namespace quillet
