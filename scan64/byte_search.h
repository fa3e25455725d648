#ifndef QUILLET_SCAN64_BYTE_SEARCH_H
#define QUILLET_SCAN64_BYTE_SEARCH_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan64/word_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::scan64 {

// Byte searches over the texts of sources and database files.

// Where the first byte equal to c stands in [from, end), or end when there is none. Compares
// 16 bytes at a time with SSE2 where the target has it, else 8 at a time in a 64-bit word; the
// last bytes of the range go one at a time. Reads nothing outside the range.
inline const char* findByte(const char* from, const char* end, char c) {
  const char* p = from;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
    if (hits != 0) return p + std::countr_zero(hits);
    p += 16;
  }
#else
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t hits = bytesEqualTo(word, static_cast<unsigned char>(c));
    if (hits != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(hits)
                                                                 : std::countl_zero(hits);
      return p + bit / 8;
    }
    p += 8;
  }
#endif
  while (p < end && *p != c) ++p;
  return p;
}

// Where the first byte equal to a, b or c stands in [from, end), or end when there is none;
// the same blocks as findByte.
inline const char* findAnyOf(const char* from, const char* end, char a, char b, char c) {
  const char* p = from;
#if defined(__SSE2__)
  const __m128i wantA = _mm_set1_epi8(a);
  const __m128i wantB = _mm_set1_epi8(b);
  const __m128i wantC = _mm_set1_epi8(c);
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i equal =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wantA), _mm_cmpeq_epi8(block, wantB)),
                     _mm_cmpeq_epi8(block, wantC));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(equal));
    if (hits != 0) return p + std::countr_zero(hits);
    p += 16;
  }
#else
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t hits = bytesEqualTo(word, static_cast<unsigned char>(a)) |
                               bytesEqualTo(word, static_cast<unsigned char>(b)) |
                               bytesEqualTo(word, static_cast<unsigned char>(c));
    if (hits != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(hits)
                                                                 : std::countl_zero(hits);
      return p + bit / 8;
    }
    p += 8;
  }
#endif
  while (p < end && *p != a && *p != b && *p != c) ++p;
  return p;
}

// As findByte, and copies the bytes before that byte to out, moving out past them. While 16
// bytes are left, whole blocks are stored, so out must have room for 16 bytes past what the
// copy moves it to.
inline const char* copyUntil(const char* from, const char* end, char c, char*& out) {
  const char* p = from;
  char* o = out;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
    if (hits != 0) {
      const int at = std::countr_zero(hits);
      out = o + at;
      return p + at;
    }
    p += 16;
    o += 16;
  }
#else
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    std::memcpy(o, &word, 8);
    const std::uint64_t hits = bytesEqualTo(word, static_cast<unsigned char>(c));
    if (hits != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(hits)
                                                                 : std::countl_zero(hits);
      out = o + bit / 8;
      return p + bit / 8;
    }
    p += 8;
    o += 8;
  }
#endif
  while (p < end && *p != c) *o++ = *p++;
  out = o;
  return p;
}

// Copies the n bytes at from to to, each byte equal to old turned into now, unless a byte
// equals a, b, c or d: true when none does, the whole copy then made; else some of it may be.
// The ranges must not overlap. 16 bytes at a time with SSE2 where the target has
// it, else 8 in a 64-bit word; a range that does not end on a block is finished with one more
// block that ends with it, its first bytes copied again; shorter ones go byte by byte.
inline bool copyTurningWhereNone(const char* from, std::size_t n, char* to, char old, char now,
                                 char a, char b, char c, char d) {
#if defined(__SSE2__)
  constexpr std::size_t kStep = 16;
  const __m128i wantOld = _mm_set1_epi8(old);
  // A byte equal to old becomes now: its bits are changed by old ^ now, and no other's.
  const __m128i change = _mm_set1_epi8(static_cast<char>(old ^ now));
  const __m128i wantA = _mm_set1_epi8(a);
  const __m128i wantB = _mm_set1_epi8(b);
  const __m128i wantC = _mm_set1_epi8(c);
  const __m128i wantD = _mm_set1_epi8(d);
  __m128i seen = _mm_setzero_si128();
  const auto step = [&](std::size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    seen = _mm_or_si128(
        seen,
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wantA), _mm_cmpeq_epi8(block, wantB)),
                     _mm_or_si128(_mm_cmpeq_epi8(block, wantC), _mm_cmpeq_epi8(block, wantD))));
    const __m128i hits = _mm_cmpeq_epi8(block, wantOld);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                     _mm_xor_si128(block, _mm_and_si128(hits, change)));
  };
  const auto none = [&] { return _mm_movemask_epi8(seen) == 0; };
#else
  constexpr std::size_t kStep = 8;
  std::uint64_t seen = 0;
  const auto step = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, from + at, 8);
    seen |= bytesEqualTo(word, static_cast<unsigned char>(a)) |
            bytesEqualTo(word, static_cast<unsigned char>(b)) |
            bytesEqualTo(word, static_cast<unsigned char>(c)) |
            bytesEqualTo(word, static_cast<unsigned char>(d));
    // Each byte equal to old becomes now: its bits are changed by old ^ now, and no other's.
    const std::uint64_t hits = bytesEqualTo(word, static_cast<unsigned char>(old)) >> 7;
    word ^= hits * static_cast<unsigned char>(old ^ now);
    std::memcpy(to + at, &word, 8);
  };
  const auto none = [&] { return seen == 0; };
#endif
  if (n < kStep) {
    for (std::size_t i = 0; i < n; ++i) {
      const char byte = from[i];
      if (byte == a || byte == b || byte == c || byte == d) return false;
      to[i] = byte == old ? now : byte;
    }
    return true;
  }
  std::size_t at = 0;
  // Four steps a round while more than a round is left, then one at a time.
  for (; n - at > 4 * kStep; at += 4 * kStep) {
    step(at);
    step(at + kStep);
    step(at + 2 * kStep);
    step(at + 3 * kStep);
  }
  for (; n - at > kStep; at += kStep) step(at);
  step(n - kStep);
  return none();
}

// Finds c again and again in one range, keeping the comparison of the last block: quotes that
// stand close together (doubled ones) are found from the same block. Same comparisons as
// findByte.
class ByteFinder {
 public:
  ByteFinder(const char* end, char c) : end_(end), c_(c) {}

  // The first byte equal to c at or after p (p <= end), or end.
  const char* find(const char* p) {
    for (;;) {
      if (block_ != nullptr && p >= block_ && p < block_ + kBlock) {
        const Mask later = laterThan(hits_, static_cast<int>(p - block_));
        if (later != 0) return block_ + firstOf(later);
        p = block_ + kBlock;
      }
      if (end_ - p < kBlock) {
        block_ = nullptr;
        while (p < end_ && *p != c_) ++p;
        return p;
      }
      block_ = p;
      hits_ = hitsIn(p);
    }
  }

 private:
#if defined(__SSE2__)
  using Mask = unsigned;
  static constexpr std::ptrdiff_t kBlock = 16;
  Mask hitsIn(const char* p) const {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c_))));
  }
  static Mask laterThan(Mask hits, int offset) { return hits & (~0u << offset); }
  static int firstOf(Mask hits) { return std::countr_zero(hits); }
#else
  using Mask = std::uint64_t;
  static constexpr std::ptrdiff_t kBlock = 8;
  static constexpr bool kLittle = std::endian::native == std::endian::little;
  Mask hitsIn(const char* p) const {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return bytesEqualTo(word, static_cast<unsigned char>(c_));
  }
  static Mask laterThan(Mask hits, int offset) {
    return offset == 0 ? hits
           : kLittle   ? hits & (~0ULL << (8 * offset))
                       : hits & (~0ULL >> (8 * offset));
  }
  static int firstOf(Mask hits) {
    return (kLittle ? std::countr_zero(hits) : std::countl_zero(hits)) / 8;
  }
#endif

  const char* end_;
  char c_;
  const char* block_ = nullptr;
  Mask hits_ = 0;
};

}  // namespace quillet::scan64

#endif
