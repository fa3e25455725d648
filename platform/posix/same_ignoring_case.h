#ifndef QUILLET_PLATFORM_POSIX_SAME_IGNORING_CASE_H
#define QUILLET_PLATFORM_POSIX_SAME_IGNORING_CASE_H

#include <string_view>

namespace quillet::platform::posix {

// True when a and b are the same text but for the case of the letters A to Z, as Windows
// compares file names and registry keys; other bytes must be equal.
inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lowered = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowered(a[i]) != lowered(b[i])) return false;
  }
  return true;
}

}  // namespace quillet::platform::posix

#endif
