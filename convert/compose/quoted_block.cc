#include "convert/compose/quoted_block.h"

#include <array>
#include <bit>

#include "convert/compose/widened_pack.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_QUOTED_SHUFFLE 1
#include <immintrin.h>
#endif

namespace quillet::convert {

#if defined(QUILLET_QUOTED_SHUFFLE)
namespace {

// For each 8-bit mask of dropped bytes, the places of the kept bytes in order, one a byte (the
// lowest first); the bytes past them are zero, and what they pick is overwritten.
constexpr std::array<std::uint64_t, 256> makeKeptPlaces() {
  std::array<std::uint64_t, 256> places{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    std::uint64_t word = 0;
    unsigned kept = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if ((mask >> k & 1) == 0) word |= static_cast<std::uint64_t>(k) << (8 * kept++);
    }
    places[mask] = word;
  }
  return places;
}

constexpr std::array<std::uint64_t, 256> kKeptPlaces = makeKeptPlaces();

// The 16 bytes at from, those whose bit in kept (bit 0: the first) is set, packed at out in two
// stores of 8 bytes; gives how many there are.
__attribute__((target("ssse3,popcnt"))) inline unsigned packPiece(char* out, const char* from,
                                                                  unsigned kept) {
  const unsigned dropped = ~kept;
  const std::uint64_t low = kKeptPlaces[dropped & 0xFF];
  const std::uint64_t high = kKeptPlaces[dropped >> 8 & 0xFF] + 0x0808080808080808ULL;
  const __m128i places = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
  const __m128i packed =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), places);
  const auto lowKept = static_cast<unsigned>(std::popcount(kept & 0xFF));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + lowKept), _mm_unpackhi_epi64(packed, packed));
  return static_cast<unsigned>(std::popcount(kept & 0xFFFFu));
}

// Field index j's word at out: its high byte, which also ends the text before, then j.
inline void putIndex(char* out, std::size_t j) {
  out[0] = '\0';
  out[1] = static_cast<char>(j & 0xFF);
}

// The block by 16-byte pieces: a piece with one delimiter at most, the common case, is packed
// twice, the bytes before the delimiter and those after; others run by delimiter.
__attribute__((target("ssse3,popcnt"))) QuotedBlockEnd shuffleBlock(const char* b, unsigned textEnd,
                                                                    std::uint64_t delimiters,
                                                                    std::uint64_t dropped,
                                                                    QuotedBlockEnd at,
                                                                    std::size_t fieldCount) {
  char* o = at.out;
  std::size_t j = at.field;
  const std::uint64_t text = textEnd < 64 ? (1ULL << textEnd) - 1 : ~0ULL;
  // The bytes copied: the line's, without its delimiters and dropped quotes.
  const std::uint64_t kept = text & ~dropped & ~delimiters;
  // The last field wanted ends in this block: each delimiter's field is checked against it.
  const bool lastWanted = j + static_cast<std::size_t>(std::popcount(delimiters)) >= fieldCount;
  for (unsigned s = 0; s < textEnd; s += 16) {
    const auto keep = static_cast<unsigned>(kept >> s) & 0xFFFFu;
    auto ends = static_cast<unsigned>(delimiters >> s) & 0xFFFFu;
    if (!lastWanted && (ends & (ends - 1)) == 0) {
      // Most pieces hold one delimiter at most: the bytes before it, its index word (kept only
      // for a delimiter, so that the choice costs no branch), the bytes after it.
      const unsigned before = (ends - 1) & ~ends;
      const unsigned one = ends != 0 ? 1 : 0;
      o += packPiece(o, b + s, keep & before);
      putIndex(o, j + 1);
      o += 2 * one;
      j += one;
      o += packPiece(o, b + s, keep & ~before);
      continue;
    }
    unsigned from = 0xFFFFu;  // the piece's bytes not yet written
    while (ends != 0) {
      const unsigned before = (ends - 1) & ~ends;
      ends &= ends - 1;
      o += packPiece(o, b + s, keep & from & before);
      if (++j == fieldCount) return {o, j};
      putIndex(o, j);
      o += 2;
      from &= ~before;
    }
    o += packPiece(o, b + s, keep & from);
  }
  return {o, j};
}

// The block packed whole (widened_pack.h); a block where the last wanted field ends goes by
// pieces.
QUILLET_WIDE_TARGET QuotedBlockEnd compressBlock(const char* b, unsigned textEnd,
                                                 std::uint64_t delimiters, std::uint64_t dropped,
                                                 QuotedBlockEnd at, std::size_t fieldCount) {
  const auto allDelimiters = static_cast<std::size_t>(std::popcount(delimiters));
  if (at.field + allDelimiters >= fieldCount) {
    return shuffleBlock(b, textEnd, delimiters, dropped, at, fieldCount);
  }
  const std::uint64_t text = textEnd < 64 ? (1ULL << textEnd) - 1 : ~0ULL;
  const std::uint64_t firsts = text & ~dropped;  // kept bytes and delimiters
  const __m512i bytes = _mm512_maskz_loadu_epi8(~delimiters, b);
  char* o = widened::packBlock(at.out, bytes, firsts, delimiters, at.field + 1);
  return {o, at.field + allDelimiters};
}

}  // namespace

bool runsQuotedBlocks(QuotedBlocks how) {
  switch (how) {
    case QuotedBlocks::kEvents:
      return true;
    case QuotedBlocks::kShuffled:
      return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    case QuotedBlocks::kCompressed:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt") &&
             __builtin_cpu_supports("pclmul");
  }
  return false;
}

QuotedBlockComposer quotedBlockComposer(QuotedBlocks how) {
  switch (how) {
    case QuotedBlocks::kEvents:
      return nullptr;
    case QuotedBlocks::kShuffled:
      return shuffleBlock;
    case QuotedBlocks::kCompressed:
      return compressBlock;
  }
  return nullptr;
}

#else

bool runsQuotedBlocks(QuotedBlocks how) { return how == QuotedBlocks::kEvents; }

QuotedBlockComposer quotedBlockComposer(QuotedBlocks) { return nullptr; }

#endif

QuotedBlocks fastestQuotedBlocks() {
  static const QuotedBlocks fastest =
      runsQuotedBlocks(QuotedBlocks::kCompressed) ? QuotedBlocks::kCompressed
      : runsQuotedBlocks(QuotedBlocks::kShuffled) ? QuotedBlocks::kShuffled
                                                  : QuotedBlocks::kEvents;
  return fastest;
}

}  // namespace quillet::convert
