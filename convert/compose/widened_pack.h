#ifndef QUILLET_CONVERT_COMPOSE_WIDENED_PACK_H
#define QUILLET_CONVERT_COMPOSE_WIDENED_PACK_H

// The packing of a 64-byte block into a record by a byte compress, for processors with AVX-512
// VBMI2 (QuotedBlocks::kCompressed), built for that target (scan64/wide_target.h).
#include "scan64/wide_target.h"

#if defined(QUILLET_HAS_WIDE_TARGET)
#define QUILLET_WIDENED_PACK 1

#include <bit>
#include <cstddef>
#include <cstdint>

namespace quillet::convert::widened {

// The 2k-th of the bits of spread is bit k of x's low 32 bits.
QUILLET_WIDE_TARGET inline std::uint64_t spreadEven(std::uint64_t x) {
  return _pdep_u64(x & 0xFFFFFFFFULL, 0x5555555555555555ULL);
}

// The 32 bytes of the block from its byte first on, each widened to two (itself, then its byte
// of indexes), packed at out where the bit of slots (2k and 2k + 1 for byte k) is set; gives
// how many.
QUILLET_WIDE_TARGET inline unsigned packHalf(char* out, __m512i block, __m512i indexes,
                                             unsigned first, std::uint64_t slots) {
  // Slot 2k takes byte first + k of the block, slot 2k + 1 that of indexes (64 on).
  const __m512i places = _mm512_add_epi8(
      _mm512_set_epi64(0x5F1F5E1E5D1D5C1CLL, 0x5B1B5A1A59195818LL, 0x5717561655155414LL,
                       0x5313521251115010LL, 0x4F0F4E0E4D0D4C0CLL, 0x4B0B4A0A49094808LL,
                       0x4707460645054404LL, 0x4303420241014000LL),
      _mm512_set1_epi8(static_cast<char>(first)));
  const __m512i widened = _mm512_permutex2var_epi8(block, places, indexes);
  const __m512i packed = _mm512_maskz_compress_epi8(slots, widened);
  const auto n = static_cast<unsigned>(std::popcount(slots));
  _mm512_mask_storeu_epi8(out, _bzhi_u64(~0ULL, n), packed);
  return n;
}

// Packs the block (its delimiters already made zero) at out and gives the end: each byte of
// kept goes (a dropped quote keeps neither slot), a delimiter among them as its zero and the
// index of the field it starts, from next on. Each byte becomes two slots, a kept byte keeping
// its first, a delimiter both; a half block of 32 bytes fills the 64 slots of one compress.
QUILLET_WIDE_TARGET inline char* packBlock(char* out, __m512i block, std::uint64_t kept,
                                           std::uint64_t delimiters, std::size_t next) {
  // The indexes next, next + 1, ... (their low bytes) at the delimiters, in order.
  const __m512i counting = _mm512_add_epi8(
      _mm512_set_epi64(0x3F3E3D3C3B3A3938LL, 0x3736353433323130LL, 0x2F2E2D2C2B2A2928LL,
                       0x2726252423222120LL, 0x1F1E1D1C1B1A1918LL, 0x1716151413121110LL,
                       0x0F0E0D0C0B0A0908LL, 0x0706050403020100LL),
      _mm512_set1_epi8(static_cast<char>(next & 0xFF)));
  const __m512i indexes = _mm512_maskz_expand_epi8(delimiters, counting);
  const std::uint64_t lowSeconds = spreadEven(delimiters) << 1;
  const std::uint64_t highSeconds = spreadEven(delimiters >> 32) << 1;
  out += packHalf(out, block, indexes, 0, spreadEven(kept) | lowSeconds);
  out += packHalf(out, block, indexes, 32, spreadEven(kept >> 32) | highSeconds);
  return out;
}

}  // namespace quillet::convert::widened

#endif

#endif
