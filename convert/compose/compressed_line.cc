#include "convert/compose/compressed_line.h"

#if defined(QUILLET_WIDENED_PACK)

#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/scan/fields.h"
#include "convert/scan/quote_parity.h"
#include "convert/scan/read_line.h"
#include "format/database_layout.h"

namespace quillet::convert {
namespace {

constexpr std::size_t kBlock = 64;

// Bit k of the result is the parity of bits 0..k of x: x times all ones, carry-less.
QUILLET_WIDE_TARGET inline std::uint64_t carrylessParity(std::uint64_t x) {
  const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(x)),
                                               _mm_set1_epi8(static_cast<char>(0xFF)), 0);
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
}

}  // namespace

QUILLET_WIDE_TARGET std::optional<CompressedLine> composeCompressedLine(std::span<const char> bytes,
                                                                        std::size_t readable,
                                                                        std::size_t fieldCount,
                                                                        char* out) {
  const char* const line = bytes.data();
  std::memcpy(out, format::kRecordMarker.data(), format::kRecordMarkerSize);
  char* o = out + format::kRecordMarkerSize;
  if (fieldCount > 0) {
    *o++ = '\0';
    *o++ = '\0';
  }
  std::size_t j = 0;  // the field being written; fieldCount once the last wanted one is done
  QuoteParity parity;
  std::uint64_t others = 0;  // any character that is not a delimiter
  const __m512i feeds = _mm512_set1_epi8('\n');
  const __m512i commas = _mm512_set1_epi8(kDelimiter);
  const __m512i quotes = _mm512_set1_epi8(kQuote);
  bool textAlone = false;  // the block before held nothing but text
  for (std::size_t at = 0; at + readable <= bytes.size(); at += kBlock) {
    const __m512i block = _mm512_loadu_si512(line + at);
    // Long fields: a block of text alone after another, no byte in it at or below the
    // delimiter (which is above LF, NUL and the quote), is copied whole and leaves the quotes'
    // parity as it was (the block before ended on no delimiter and no quote).
    if (textAlone && _mm512_cmple_epu8_mask(block, commas) == 0) {
      if (j < fieldCount) {
        _mm512_storeu_si512(o, block);
        o += kBlock;
      }
      if (at + kBlock >= kMaxLineLength) return std::nullopt;
      continue;
    }
    // Line feeds and zero bytes in one mask: the first of them must be a line feed, after the
    // block's first byte (a CR in the block before was taken as text).
    const std::uint64_t stops =
        _mm512_cmpeq_epi8_mask(block, feeds) | _mm512_testn_epi8_mask(block, block);
    unsigned textEnd = 64;  // the line's characters in the block: 64, or where its CR stands
    if (stops != 0) {
      const auto feed = static_cast<unsigned>(std::countr_zero(stops));
      if (feed == 0 || line[at + feed] == '\0') return std::nullopt;
      textEnd = feed - 1;
    }
    const std::uint64_t text = textEnd < 64 ? (1ULL << textEnd) - 1 : ~0ULL;
    const std::uint64_t commaBits = _mm512_cmpeq_epi8_mask(block, commas) & text;
    const std::uint64_t quoteBits = _mm512_cmpeq_epi8_mask(block, quotes) & text;
    const QuoteParity::Block fields = parity.next(text, commaBits, quoteBits, carrylessParity);
    if (parity.broken()) return std::nullopt;
    others |= text & ~commaBits;
    if (j < fieldCount) {
      std::uint64_t delimiters = fields.delimiters;
      if ((delimiters | fields.dropped) == 0) {
        // Text alone: copied as it stands.
        _mm512_mask_storeu_epi8(o, text, block);
        o += textEnd;
      } else {
        std::uint64_t kept = text & ~fields.dropped;  // the bytes copied, and the delimiters
        std::size_t next = j + static_cast<std::size_t>(std::popcount(delimiters));
        if (next >= fieldCount) {
          // The last wanted field ends at the block's (fieldCount - j)-th delimiter: nothing
          // from there on is written.
          const std::uint64_t last = _pdep_u64(1ULL << (fieldCount - j - 1), delimiters);
          kept &= last - 1;
          delimiters &= last - 1;
          next = fieldCount;
        }
        o = widened::packBlock(o, _mm512_maskz_mov_epi8(~delimiters, block), kept, delimiters,
                               j + 1);
        j = next;
      }
    }
    if (textEnd == 64) {
      textAlone = (commaBits | quoteBits) == 0;
      if (at + kBlock >= kMaxLineLength) return std::nullopt;
      continue;
    }
    const std::size_t length = at + textEnd + 2;
    if (length > kMaxLineLength || line[at + textEnd] != '\r') return std::nullopt;
    // The fields the line did not reach are empty.
    for (std::size_t k = j + 1; k < fieldCount; ++k) {
      *o++ = '\0';
      *o++ = static_cast<char>(k);
    }
    *o++ = '\0';
    *o++ = static_cast<char>(format::kFieldListEnd);
    return CompressedLine{length, static_cast<std::size_t>(o - out), others == 0};
  }
  return std::nullopt;
}

}  // namespace quillet::convert

#endif
