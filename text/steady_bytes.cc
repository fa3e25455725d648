/*
 * Hashes the bytes as they are read and compares a pass that reaches the end with the earlier one
 * from the same start; a difference in bytes or in file status makes the read that ends the pass
 * fail.
 */
#include "text/steady_bytes.h"

#include <algorithm>
#include <string_view>

namespace quillet::text {

bool SteadyBytes::seek(std::int64_t position) {
  reading_ = bytes_.seek(position);
  start_ = position;
  hash_ = RunningHash();
  return reading_;
}

std::int64_t SteadyBytes::read(std::span<char> into) {
  // A count of 0 for an empty buffer would otherwise pass for the end.
  if (into.empty()) return bytes_.read(into);
  const std::int64_t count = bytes_.read(into);
  if (count < 0) reading_ = false;
  if (!reading_) return changed_ ? -1 : count;
  if (count > 0) {
    hash_.add(std::string_view(into.data(), static_cast<std::size_t>(count)));
    return count;
  }
  endPass();
  return changed_ ? -1 : 0;
}

void SteadyBytes::endPass() {
  reading_ = false;
  const Pass pass{start_, hash_.length(), hash_.value()};
  const auto earlier = std::find_if(passes_.begin(), passes_.end(),
                                    [&](const Pass& p) { return p.start == pass.start; });
  if (earlier == passes_.end()) {
    passes_.push_back(pass);
  } else if (earlier->length != pass.length || earlier->hash != pass.hash) {
    changed_ = true;
  }
  // Called for its effect on changed_, which read looks at next to choose between -1 and 0.
  changed();
}

bool SteadyBytes::changed() {
  if (!changed_ && bytes_.status() != first_) changed_ = true;
  return changed_;
}

// The path is opened anew, and a file that no longer opens counts as changed.
bool stillAsSeen(const char* path, const platform::FileStatus& seen) {
  const platform::File file = platform::File::openRegular(path, false);
  return file.isOpen() && file.status() == seen;
}

}  // namespace quillet::text
