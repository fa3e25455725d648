#ifndef QUILLET_API_SIZED_STRUCT_H
#define QUILLET_API_SIZED_STRUCT_H

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace quillet::api {

// The caller's struct, which carries its own size, as this library knows it: what an older,
// smaller one leaves out is zero.
template <typename Struct>
Struct known(const Struct* given) {
  Struct copy{};
  if (given != nullptr) std::memcpy(&copy, given, std::min<std::size_t>(given->size, sizeof copy));
  return copy;
}

// Writes full back into the caller's struct as far as the caller's size reaches.
template <typename Struct>
void giveBack(const Struct& full, Struct* to) {
  std::memcpy(to, &full, std::min<std::size_t>(to->size, sizeof full));
}

}  // namespace quillet::api

#endif
