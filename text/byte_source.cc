/*
 * Serves reads from memory through one position: seek clamps it to the size and read advances it
 * by what was copied, so the remaining count cannot wrap below zero.
 */
#include "text/byte_source.h"

#include <algorithm>
#include <cstring>

namespace quillet::text {

bool MemoryBytes::seek(std::int64_t position) {
  if (position < 0) return false;
  at_ = std::min(bytes_.size(), static_cast<std::size_t>(position));
  return true;
}

std::int64_t MemoryBytes::read(std::span<char> into) {
  const std::size_t count = std::min(into.size(), bytes_.size() - at_);
  if (count > 0) std::memcpy(into.data(), bytes_.data() + at_, count);
  at_ += count;
  return static_cast<std::int64_t>(count);
}

}  // namespace quillet::text
