#include "text/running_hash.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_WIDE_HASH 1
#include <immintrin.h>
#endif

namespace quillet::text {

#if defined(QUILLET_WIDE_HASH)
namespace {

__attribute__((target("avx512f,avx512dq"))) void wideRounds(std::uint64_t (&lanes)[16],
                                                            const char* bytes, std::size_t rounds) {
  const __m512i multiplier = _mm512_set1_epi64(static_cast<long long>(0x9E3779B97F4A7C15u));
  // Two chains of steps, one a vector, which the processor runs side by side.
  __m512i low = _mm512_loadu_si512(lanes), high = _mm512_loadu_si512(lanes + 8);
  for (std::size_t r = 0; r < rounds; ++r, bytes += 128) {
    low = _mm512_mullo_epi64(_mm512_xor_si512(low, _mm512_loadu_si512(bytes)), multiplier);
    high = _mm512_mullo_epi64(_mm512_xor_si512(high, _mm512_loadu_si512(bytes + 64)), multiplier);
    // The zeroing form: the plain shift starts from an undefined vector, which compilers warn of.
    low = _mm512_xor_si512(low, _mm512_maskz_srli_epi64(0xFF, low, 29));
    high = _mm512_xor_si512(high, _mm512_maskz_srli_epi64(0xFF, high, 29));
  }
  _mm512_storeu_si512(lanes, low);
  _mm512_storeu_si512(lanes + 8, high);
}

bool multipliesWide() {
  static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  return wide;
}

}  // namespace

std::size_t mixWideRounds(std::uint64_t (&lanes)[16], const char* bytes, std::size_t rounds) {
  if (!multipliesWide()) return 0;
  wideRounds(lanes, bytes, rounds);
  return rounds;
}
#else
std::size_t mixWideRounds(std::uint64_t (&)[16], const char*, std::size_t) { return 0; }
#endif

}  // namespace quillet::text
