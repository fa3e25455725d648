#ifndef QUILLET_API_SLOT_TEXT_H
#define QUILLET_API_SLOT_TEXT_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/utf8.h"

namespace quillet::api {

// The text in one fixed-width slot of a caller's record or of a job: up to its first NUL, and
// never more than Width - 1 bytes, so a slot without a NUL reads as if its last byte were one.
// No byte outside the slot is read.
template <std::size_t Width>
std::string_view slotText(const char (&slot)[Width]) {
  static_assert(Width > 0, "a slot holds at least its NUL");
  std::size_t length = 0;
  while (length < Width - 1 && slot[length] != '\0') ++length;
  return {slot, length};
}

// Puts a UTF-8 text into a fixed-width slot of the caller's, NUL-terminated; a text that does not
// fit is cut where a character starts, so that the slot holds UTF-8 still.
template <std::size_t Width>
void putSlotText(char (&slot)[Width], std::string_view text) {
  static_assert(Width > 0, "a slot holds at least its NUL");
  std::size_t n = std::min(text.size(), Width - 1);
  while (n < text.size() && n > 0 && text::isContinuationByte(text[n])) --n;
  std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
}

}  // namespace quillet::api

#endif
