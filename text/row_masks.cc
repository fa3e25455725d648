/*
 * Fills one RowMasks for each 64-byte block, through one of two loops: a narrow one over scan64's
 * ByteBlock and a wide one over AVX-512 registers. runsMaskWay tells which of them the processor
 * can run, and fastestMaskWay remembers the better answer. findRowMasks doesn't check this again,
 * so a caller naming kWide itself must ask runsMaskWay first. A change to what one loop stores
 * must be made in the other too.
 */
#include "text/row_masks.h"

#include "scan64/byte_masks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_WIDE_MASKS 1
#include <immintrin.h>
#endif

namespace quillet::text {
namespace {

// Most blocks end no row and hold no quote: their separators are only counted.
void narrowMasks(const char* p, std::size_t count, char separator, RowMasks* out) {
  for (std::size_t i = 0; i < count; ++i, p += scan64::ByteBlock::kSize) {
    const scan64::ByteBlock block(p);
    RowMasks& m = out[i];
    m.odd = block.holdsNulOrHigh() ? block.equal('\0') | block.high() : 0;
    // A block with five separators and no stop gets separators 0 but separatorCount 5, so a reader
    // must take the count from separatorCount, not from the mask.
    if (!block.holdsAny(kCarriageReturn, kLineFeed, kQuote)) {
      m.stops = 0;
      m.separators = 0;
      m.separatorCount = block.count(separator);
      continue;
    }
    m.stops = block.equalAny(kCarriageReturn, kLineFeed, kQuote);
    m.separators = block.equal(separator);
    m.separatorCount = scan64::countBits(m.separators);
  }
}

#if defined(QUILLET_WIDE_MASKS)
// The target attribute allows these instructions in this function alone, so the rest of the file
// still runs on processors without them.
__attribute__((target("avx512f,avx512bw,popcnt"))) void wideMasks(const char* p, std::size_t count,
                                                                  char separator, RowMasks* out) {
  const __m512i cr = _mm512_set1_epi8(kCarriageReturn), lf = _mm512_set1_epi8(kLineFeed);
  const __m512i quote = _mm512_set1_epi8(kQuote), wanted = _mm512_set1_epi8(separator);
  // Signed, NULs and bytes above 0x7F are the bytes below 1.
  const __m512i one = _mm512_set1_epi8(1);
  for (std::size_t i = 0; i < count; ++i, p += 64) {
    const __m512i v = _mm512_loadu_si512(p);
    RowMasks& m = out[i];
    m.stops = _mm512_cmpeq_epi8_mask(v, cr) | _mm512_cmpeq_epi8_mask(v, lf) |
              _mm512_cmpeq_epi8_mask(v, quote);
    const std::uint64_t separators = _mm512_cmpeq_epi8_mask(v, wanted);
    // Cleared in a block without stops to match narrowMasks, while the count below still uses the
    // full mask.
    m.separators = m.stops != 0 ? separators : 0;
    m.separatorCount = static_cast<std::uint32_t>(_mm_popcnt_u64(separators));
    m.odd = _mm512_cmplt_epi8_mask(v, one);
  }
}
#endif

}  // namespace

#if defined(QUILLET_WIDE_MASKS)
bool runsMaskWay(MaskWay how) {
  return how == MaskWay::kNarrow ||
         (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
          __builtin_cpu_supports("popcnt"));
}
#else
bool runsMaskWay(MaskWay how) { return how == MaskWay::kNarrow; }
#endif

MaskWay fastestMaskWay() {
  // The processor is asked on the first call only; later calls return the stored answer.
  static const MaskWay fastest = runsMaskWay(MaskWay::kWide) ? MaskWay::kWide : MaskWay::kNarrow;
  return fastest;
}

void findRowMasks(const char* p, std::size_t count, char separator, RowMasks* out, MaskWay how) {
#if defined(QUILLET_WIDE_MASKS)
  if (how == MaskWay::kWide) return wideMasks(p, count, separator, out);
#else
  (void)how;
#endif
  narrowMasks(p, count, separator, out);
}

}  // namespace quillet::text
