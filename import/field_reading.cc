#include "import/field_reading.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "format/database_layout.h"
#include "import/import_state.h"

namespace quillet::reader {

namespace {

// The length of the text at the start of bytes: up to its first NUL, or all of bytes. Looks at
// eight bytes at a time.
std::size_t textLength(std::span<const char> bytes) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const char* p = bytes.data();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // Exactly the high bits of the word's NUL bytes: no carry crosses from one byte to the next.
    const std::uint64_t nuls = ~(((word & kLow7) + kLow7) | word | kLow7);
    if (nuls != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(nuls)
                                                                 : std::countl_zero(nuls);
      return i + static_cast<std::size_t>(bit / 8);
    }
  }
  while (i < bytes.size() && p[i] != '\0') ++i;
  return i;
}

// Copies n bytes. Most texts are short: they take two overlapping small copies, which the
// compiler makes plain moves, instead of a library call.
void copyText(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace

std::size_t readText(std::span<char> destination) {
  platform::BufferedReader& file = importState.file;
  const std::size_t room = destination.empty() ? 0 : destination.size() - 1;
  std::size_t stored = 0;
  // The text is taken from the reader's buffer, a buffer's worth at a time, up to its NUL or
  // the end of the file.
  for (;;) {
    const std::span<const char> bytes = file.buffered();
    if (bytes.empty()) break;
    const std::size_t length = textLength(bytes);
    const std::size_t kept = std::min(length, room - stored);
    copyText(destination.data() + stored, bytes.data(), kept);
    stored += kept;
    const bool ended = length < bytes.size();
    file.skip(ended ? length + 1 : length);
    if (ended) break;
  }
  if (!destination.empty()) destination[stored] = '\0';
  return stored;
}

}  // namespace quillet::reader
