#ifndef QUILLET_API_SLOT_TEXT_H
#define QUILLET_API_SLOT_TEXT_H

#include <cstddef>
#include <string_view>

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

}  // namespace quillet::api

#endif
