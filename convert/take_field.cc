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
  // strchr stops at the line's end as well, and costs much less than strcspn with two
  // characters: this is the search made for nearly every cell of a conversion.
  char* end = std::strchr(start, kDelimiter);
  if (end == nullptr) return {{start, std::strlen(start)}, nullptr, false};
  *end = '\0';
  return {{start, static_cast<std::size_t>(end - start)}, end + 1, false};
}

}  // namespace quillet
