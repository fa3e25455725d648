#ifndef QUILLET_SCAN64_MASKED_TURNED_COPY_H
#define QUILLET_SCAN64_MASKED_TURNED_COPY_H

#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_MASKED_TURNED_COPY 1
#include <immintrin.h>
#endif

namespace quillet::scan64 {

#if defined(QUILLET_MASKED_TURNED_COPY)

// Whether this processor runs copyTurningWhereNoneMasked: AVX-512 F and BW, and BMI2.
inline bool runsMaskedTurnedCopy() {
  static const bool runs = __builtin_cpu_supports("avx512f") &&
                           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2");
  return runs;
}

// copyTurningWhereNone (byte_search.h) 64 bytes at a time with AVX-512: the last bytes with a
// masked load and store, so that nothing outside the two ranges is read or written.
__attribute__((target("avx512f,avx512bw,bmi2"))) inline bool copyTurningWhereNoneMasked(
    const char* from, std::size_t n, char* to, char old, char now, char a, char b, char c, char d) {
  const __m512i wantOld = _mm512_set1_epi8(old);
  const __m512i turned = _mm512_set1_epi8(now);
  const __m512i wantA = _mm512_set1_epi8(a);
  const __m512i wantB = _mm512_set1_epi8(b);
  const __m512i wantC = _mm512_set1_epi8(c);
  const __m512i wantD = _mm512_set1_epi8(d);
  for (std::size_t at = 0; at < n; at += 64) {
    const __mmask64 inside =
        n - at >= 64 ? ~__mmask64{0} : _bzhi_u64(~0ULL, static_cast<unsigned>(n - at));
    const __m512i block = _mm512_maskz_loadu_epi8(inside, from + at);
    const __mmask64 stops = _mm512_mask_cmpeq_epi8_mask(inside, block, wantA) |
                            _mm512_mask_cmpeq_epi8_mask(inside, block, wantB) |
                            _mm512_mask_cmpeq_epi8_mask(inside, block, wantC) |
                            _mm512_mask_cmpeq_epi8_mask(inside, block, wantD);
    if (stops != 0) return false;
    const __mmask64 hits = _mm512_cmpeq_epi8_mask(block, wantOld);
    _mm512_mask_storeu_epi8(to + at, inside, _mm512_mask_mov_epi8(block, hits, turned));
  }
  return true;
}

#else

inline bool runsMaskedTurnedCopy() { return false; }

// Never called where runsMaskedTurnedCopy is false.
inline bool copyTurningWhereNoneMasked(const char*, std::size_t, char*, char, char, char, char,
                                       char, char) {
  return false;
}

#endif

}  // namespace quillet::scan64

#endif
