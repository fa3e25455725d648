#include "text/ascii_watch.h"

#include <cstring>

#include "text/row_masks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_WIDE_ASCII 1
#include <immintrin.h>
#endif

namespace quillet::text {
namespace {

#if defined(QUILLET_WIDE_ASCII)
// Whether the whole blocks at p hold no byte above 0x7F, 256 bytes a step: gives the bytes it
// judged in done, and false at the first step that holds one.
__attribute__((target("avx512f,avx512bw"))) bool wideAscii(const char* p, std::size_t size,
                                                           std::size_t& done) {
  std::size_t at = 0;
  for (; size - at >= 256; at += 256) {
    const __m512i a = _mm512_loadu_si512(p + at), b = _mm512_loadu_si512(p + at + 64);
    const __m512i c = _mm512_loadu_si512(p + at + 128), d = _mm512_loadu_si512(p + at + 192);
    const __m512i seen = _mm512_or_si512(_mm512_or_si512(a, b), _mm512_or_si512(c, d));
    if (_mm512_movepi8_mask(seen) != 0) return false;
  }
  done = at;
  return true;
}
#endif

}  // namespace

bool isAscii(std::string_view bytes) {
#if defined(QUILLET_WIDE_ASCII)
  if (bytes.size() >= 256 && fastestMaskWay() == MaskWay::kWide) {
    std::size_t done = 0;
    if (!wideAscii(bytes.data(), bytes.size(), done)) return false;
    bytes.remove_prefix(done);
  }
#endif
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
