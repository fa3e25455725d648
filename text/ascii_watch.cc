#include "text/ascii_watch.h"

#include <cstring>

namespace quillet::text {

bool isAscii(std::string_view bytes) {
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  std::uint64_t seen = 0;
  // 64 bytes a step, their words joined in pairs, and one test of the high bits for them all.
  for (; left >= 64; left -= 64, p += 64) {
    std::uint64_t words[8];
    std::memcpy(words, p, sizeof words);
    seen |= (words[0] | words[1]) | (words[2] | words[3]) | (words[4] | words[5]) |
            (words[6] | words[7]);
    if ((seen & kHigh) != 0) return false;
  }
  for (; left >= 8; left -= 8, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    seen |= word;
  }
  // The last bytes in one word that ends with them, where the text is that long.
  if (left > 0 && bytes.size() >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p + left - 8, 8);
    return ((seen | word) & kHigh) == 0;
  }
  for (; left > 0; --left, ++p) seen |= static_cast<unsigned char>(*p);
  return (seen & kHigh) == 0;
}

}  // namespace quillet::text
