#include "convert/scan/line_tally.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/scan/fields.h"
#include "scan64/word_bytes.h"

namespace quillet::convert {
namespace {

#if defined(__SSE2__)
// The set bits of a 16-bit mask, without the library call a popcount may become.
std::size_t bitsOf(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return (mask + (mask >> 8)) & 0x1Fu;
}
#endif

}  // namespace

// A line's used fields, when it holds no quote, run up to its last character that is not a
// delimiter: the delimiters before that character, plus one. So the scan counts delimiters and
// notes where the last other character stands.
LineTally tallyLine(std::string_view text) {
  const char* const line = text.data();
  const std::size_t length = text.size();
  std::size_t delimiters = 0;
  std::size_t lastOther = 0;  // one past the last character that is not a delimiter; 0: none
  bool quoted = false;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i delimiter = _mm_set1_epi8(kDelimiter);
  const __m128i quote = _mm_set1_epi8(kQuote);
  unsigned quotes = 0;
  for (; i + 16 <= length; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, delimiter)));
    quotes |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quote)));
    delimiters += bitsOf(hits);
    const unsigned others = ~hits & 0xFFFFu;
    if (others != 0) lastOther = i + 32 - static_cast<std::size_t>(std::countl_zero(others));
  }
  quoted = quotes != 0;
#else
  constexpr std::uint64_t kHigh = scan64::repeatedByte(0x80);
  std::uint64_t quotes = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, line + i, 8);
    const std::uint64_t hits = scan64::bytesEqualTo(word, kDelimiter);
    quotes |= scan64::bytesEqualTo(word, kQuote);
    delimiters += scan64::countOfHighBits(hits);
    const std::uint64_t others = ~hits & kHigh;
    if (others != 0) {
      const int last = std::endian::native == std::endian::little ? 63 - std::countl_zero(others)
                                                                  : 63 - std::countr_zero(others);
      lastOther = i + static_cast<std::size_t>(last / 8) + 1;
    }
  }
  quoted = quotes != 0;
#endif
  for (; i < length; ++i) {
    if (line[i] == kDelimiter) {
      ++delimiters;
    } else {
      lastOther = i + 1;
      quoted = quoted || line[i] == kQuote;
    }
  }
  LineTally tally;
  tally.blank = lastOther == 0;
  tally.quoted = quoted;
  if (!quoted && lastOther > 0) {
    // The delimiters after the last other character do not count.
    tally.usedFields = delimiters - (length - lastOther) + 1;
  }
  return tally;
}

}  // namespace quillet::convert
