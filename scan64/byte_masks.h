#ifndef QUILLET_SCAN64_BYTE_MASKS_H
#define QUILLET_SCAN64_BYTE_MASKS_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "scan64/word_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::scan64 {

// The set bits of a mask, without the library call that std::popcount becomes on targets
// without a population-count instruction.
inline unsigned countBits(std::uint64_t mask) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(std::popcount(mask));
#else
  mask = mask - ((mask >> 1) & 0x5555555555555555ULL);
  mask = (mask & 0x3333333333333333ULL) + ((mask >> 2) & 0x3333333333333333ULL);
  mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<unsigned>((mask * 0x0101010101010101ULL) >> 56);
#endif
}

#if defined(__SSE2__)
// Counts of bytes gathered in the 16 lanes of a vector from compares (each matching byte -1),
// added up before a lane can overflow: a count of many blocks at one step a block.
class LaneCounts {
 public:
  void add(__m128i matches) {
    lanes_ = _mm_sub_epi8(lanes_, matches);
    if (++added_ == 255) addUp();
  }
  std::size_t total() {
    addUp();
    return total_;
  }

 private:
  void addUp() {
    const __m128i sums = _mm_sad_epu8(lanes_, _mm_setzero_si128());
    total_ += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
              static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    lanes_ = _mm_setzero_si128();
    added_ = 0;
  }

  __m128i lanes_ = _mm_setzero_si128();
  unsigned added_ = 0;
  std::size_t total_ = 0;
};
#endif

// 64 bytes of a text compared with single characters at once: bit k of a mask stands for byte
// k of the block. A scan takes several masks from one block and walks their set bits, instead
// of searching for each character again from every position. The block is loaded once, with
// SSE2 where the target has it, else as eight 64-bit words on little-endian targets, else byte
// by byte; all three give the same masks.
class ByteBlock {
 public:
  static constexpr std::size_t kSize = 64;

  // Reads the 64 bytes at p, all of which must be readable.
  explicit ByteBlock(const char* p) {
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) v_[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + i);
#else
    std::memcpy(bytes_, p, kSize);
#endif
  }

  // The bytes equal to c.
  std::uint64_t equal(char c) const {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    const auto hits = [&](int i) {
      return static_cast<std::uint64_t>(
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v_[i], wanted))));
    };
    return hits(0) | hits(1) << 16 | hits(2) << 32 | hits(3) << 48;
#else
    std::uint64_t mask = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Gathers the low bit of every byte into the top byte, byte k's bit at bit 56 + k.
      constexpr std::uint64_t kGather = 0x0102040810204080ULL;
      for (int i = 0; i < 8; ++i) {
        std::uint64_t word;
        std::memcpy(&word, bytes_ + 8 * i, 8);
        const std::uint64_t hits = bytesEqualTo(word, static_cast<unsigned char>(c));
        mask |= (((hits >> 7) * kGather) >> 56) << (8 * i);
      }
    } else {
      for (std::size_t k = 0; k < kSize; ++k) {
        mask |= static_cast<std::uint64_t>(bytes_[k] == c) << k;
      }
    }
    return mask;
#endif
  }

  // The bytes equal to any of cs, in one mask: the compares are joined before the mask is
  // taken, which costs less than a mask for each.
  template <typename... Chars>
  std::uint64_t equalAny(Chars... cs) const {
#if defined(__SSE2__)
    const auto hits = [&](int i) {
      __m128i any = _mm_setzero_si128();
      ((any = _mm_or_si128(any, _mm_cmpeq_epi8(v_[i], _mm_set1_epi8(cs)))), ...);
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(any)));
    };
    return hits(0) | hits(1) << 16 | hits(2) << 32 | hits(3) << 48;
#else
    return (equal(cs) | ...);
#endif
  }

  // How many bytes equal c: cheaper than the bits of a mask counted.
  unsigned count(char c) const {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    LaneCounts counts;
    for (int i = 0; i < 4; ++i) counts.add(_mm_cmpeq_epi8(v_[i], wanted));
    return static_cast<unsigned>(counts.total());
#else
    return countBits(equal(c));
#endif
  }

  // Whether any byte is a NUL or above 0x7F: the bytes most text never holds, looked for at once.
  bool holdsNulOrHigh() const {
#if defined(__SSE2__)
    // Signed, those are the bytes below 1.
    const __m128i one = _mm_set1_epi8(1);
    const auto odd = [&](int i) { return _mm_cmplt_epi8(v_[i], one); };
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_or_si128(odd(0), odd(1)), _mm_or_si128(odd(2), odd(3)))) != 0;
#else
    return holdsBelow(1) || high() != 0;
#endif
  }

  // The bytes above 0x7F: those that are no ASCII.
  std::uint64_t high() const {
#if defined(__SSE2__)
    const auto bits = [&](int i) {
      return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(v_[i])));
    };
    return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
#else
    std::uint64_t mask = 0;
    for (std::size_t k = 0; k < kSize; ++k) {
      mask |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[k]) >> 7) << k;
    }
    return mask;
#endif
  }

  // Whether any byte is below limit (as an unsigned value): a cheap first look for bytes of
  // the control and punctuation range, which ordinary text seldom holds.
  bool holdsBelow(unsigned char limit) const {
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi8(static_cast<char>(limit - 1));
    const auto below = [&](int i) { return _mm_cmpeq_epi8(_mm_min_epu8(v_[i], top), v_[i]); };
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(below(0), below(1)),
                                          _mm_or_si128(below(2), below(3)))) != 0;
#else
    // A byte below limit (at most 128) borrows into its high bit; bytes with that bit set
    // already are taken out.
    constexpr std::uint64_t kHigh = repeatedByte(0x80);
    std::uint64_t below = 0;
    for (int i = 0; i < 8; ++i) {
      std::uint64_t word;
      std::memcpy(&word, bytes_ + 8 * i, 8);
      below |= (word - repeatedByte(limit)) & ~word & kHigh;
    }
    return below != 0;
#endif
  }

  // Whether any byte equals one of cs: one mask for them all, cheaper than a mask for each
  // when the answer is mostly no.
  template <typename... Chars>
  bool holdsAny(Chars... cs) const {
#if defined(__SSE2__)
    const auto hits = [&](int i) {
      __m128i any = _mm_setzero_si128();
      ((any = _mm_or_si128(any, _mm_cmpeq_epi8(v_[i], _mm_set1_epi8(cs)))), ...);
      return any;
    };
    return _mm_movemask_epi8(
               _mm_or_si128(_mm_or_si128(hits(0), hits(1)), _mm_or_si128(hits(2), hits(3)))) != 0;
#else
    return (equal(cs) | ...) != 0;
#endif
  }

 private:
#if defined(__SSE2__)
  __m128i v_[4];
#else
  char bytes_[kSize];
#endif
};

// The mask's bits from bit `from` on (from < 64).
inline std::uint64_t bitsFrom(std::uint64_t mask, unsigned from) { return mask & (~0ULL << from); }

// The mask's bits below bit `below` (below <= 64).
inline std::uint64_t bitsBelow(std::uint64_t mask, unsigned below) {
  return below >= 64 ? mask : mask & ((1ULL << below) - 1);
}

// Copies the n + 1 bytes from[0..n] (n < 16) to to, and nothing else of to changes: the 16
// bytes at to are read, blended with the copy and written back, so that the copy costs no
// branch on its length. Both from and to must have 16 bytes that may be read (and to written).
inline void copyShortBlended(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  // Loaded from here, 16 bytes hold 0xFF in the lanes 0..n that take the source.
  alignas(32) static constexpr unsigned char kTake[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF};
  const __m128i take = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTake + 15 - n));
  // old with the bits where it differs from source flipped, in the lanes taken.
  const __m128i blended = _mm_xor_si128(old, _mm_and_si128(_mm_xor_si128(source, old), take));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), blended);
#else
  std::memcpy(to, from, n + 1);
#endif
}

}  // namespace quillet::scan64

#endif
