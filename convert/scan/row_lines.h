#ifndef QUILLET_CONVERT_SCAN_ROW_LINES_H
#define QUILLET_CONVERT_SCAN_ROW_LINES_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"
#include "scan64/byte_masks.h"
#include "scan64/wide_target.h"

namespace quillet::convert {

// Walks the whole lines at the start of bytes, 64 bytes at a time across line boundaries, for a
// first pass that needs no more of them than whether each is blank: each line, in order, goes
// to onLine(blank), where blank is what isBlankLine says of its text as nextLineText gives it.
// A line is taken only while every rule of reading it is plain: it ends with the first carriage
// return and line feed after its start, within kMaxLineLength characters, it holds no zero byte,
// and it holds fewer than separatorLimit delimiters and quotes (each field but the last ends with
// one of them, so such a line uses no more fields than that). The walk stops before the first
// line that is not so, or that the blocks which fit in bytes do not hold whole, and gives the
// number of bytes taken: the lines left are for the line-by-line scans.
template <typename OnLine>
std::size_t takeRowLines(std::span<const char> bytes, std::size_t separatorLimit, OnLine&& onLine) {
  constexpr std::size_t kBlock = scan64::ByteBlock::kSize;
  if (separatorLimit == 0) return 0;
  // Without a limit the delimiters and quotes need no counting.
  const bool counting = separatorLimit != SIZE_MAX;
  const char* const p = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t lineStart = 0;   // where the line being walked starts
  std::size_t separators = 0;  // its delimiters and quotes so far
  for (std::size_t at = 0; at + kBlock <= size; at += kBlock) {
    const scan64::ByteBlock block(p + at);
    // Line feeds and zero bytes; a line feed ends a line after a carriage return only. Most
    // blocks hold no byte below the line feed's successor, and need no mask.
    std::uint64_t stops = block.holdsBelow('\n' + 1) ? block.equalAny('\n', '\0') : 0;
    const std::uint64_t seps = counting ? block.equalAny(kDelimiter, kQuote) : 0;
    // The line's part of the block starts at from: past the block's start when the line began
    // in it (after the line feed of the line before).
    unsigned from = lineStart > at ? static_cast<unsigned>(lineStart - at) : 0;
    for (; stops != 0; stops &= stops - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(stops));
      const std::size_t feed = at + k;
      if (p[feed] == '\0') return lineStart;
      if (feed == lineStart || p[feed - 1] != '\r') continue;  // an ordinary character
      // The line's text runs up to its CR: the bytes before k but the CR, which is no separator.
      if (counting) separators += scan64::countBits(seps & scan64::bitsBelow(~0ULL << from, k));
      const std::size_t next = feed + 1;
      if (next - lineStart > kMaxLineLength || separators >= separatorLimit) return lineStart;
      // Blank: nothing but delimiters before the CR. Most lines show otherwise at once.
      std::size_t i = lineStart;
      while (i < feed - 1 && p[i] == kDelimiter) ++i;
      onLine(i == feed - 1);
      lineStart = next;
      separators = 0;
      from = k + 1;
    }
    if (counting && from < 64) separators += scan64::countBits(seps & (~0ULL << from));
    if (at + kBlock - lineStart >= kMaxLineLength) return lineStart;
  }
  return lineStart;
}

#if defined(QUILLET_HAS_WIDE_TARGET)
// takeRowLines built for processors that run QuotedBlocks::kCompressed: each block's masks by
// 512-bit compares, taken for every block, with no first look that could go either way.
template <typename OnLine>
QUILLET_WIDE_TARGET std::size_t takeRowLinesWide(std::span<const char> bytes,
                                                 std::size_t separatorLimit, OnLine&& onLine) {
  constexpr std::size_t kBlock = 64;
  if (separatorLimit == 0) return 0;
  const bool counting = separatorLimit != SIZE_MAX;
  const char* const p = bytes.data();
  const std::size_t size = bytes.size();
  const __m512i feeds = _mm512_set1_epi8('\n');
  const __m512i commas = _mm512_set1_epi8(kDelimiter);
  const __m512i quotes = _mm512_set1_epi8(kQuote);
  std::size_t lineStart = 0;
  std::size_t separators = 0;
  for (std::size_t at = 0; at + kBlock <= size; at += kBlock) {
    const __m512i block = _mm512_loadu_si512(p + at);
    std::uint64_t stops =
        _mm512_cmpeq_epi8_mask(block, feeds) | _mm512_testn_epi8_mask(block, block);
    const std::uint64_t seps =
        counting ? _mm512_cmpeq_epi8_mask(block, commas) | _mm512_cmpeq_epi8_mask(block, quotes)
                 : 0;
    unsigned from = lineStart > at ? static_cast<unsigned>(lineStart - at) : 0;
    for (; stops != 0; stops &= stops - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(stops));
      const std::size_t feed = at + k;
      if (p[feed] == '\0') return lineStart;
      if (feed == lineStart || p[feed - 1] != '\r') continue;
      if (counting) {
        separators +=
            static_cast<std::size_t>(std::popcount(seps & scan64::bitsBelow(~0ULL << from, k)));
      }
      const std::size_t next = feed + 1;
      if (next - lineStart > kMaxLineLength || separators >= separatorLimit) return lineStart;
      std::size_t i = lineStart;
      while (i < feed - 1 && p[i] == kDelimiter) ++i;
      onLine(i == feed - 1);
      lineStart = next;
      separators = 0;
      from = k + 1;
    }
    if (counting && from < 64)
      separators += static_cast<std::size_t>(std::popcount(seps & (~0ULL << from)));
    if (at + kBlock - lineStart >= kMaxLineLength) return lineStart;
  }
  return lineStart;
}
#endif

// Where the last line end in bytes (a carriage return and line feed) finishes; 0 when there is
// none. The lines after it are not whole in bytes, so that a walk need not go past it.
inline std::size_t endOfWholeLines(std::span<const char> bytes) {
  constexpr std::size_t kBlock = scan64::ByteBlock::kSize;
  const char* const p = bytes.data();
  std::size_t end = bytes.size();
  // Back a block at a time while a whole one fits, then byte by byte.
  for (; end >= kBlock + 1; end -= kBlock) {
    std::uint64_t feeds = scan64::ByteBlock(p + end - kBlock).equal('\n');
    while (feeds != 0) {
      const auto k = static_cast<unsigned>(63 - std::countl_zero(feeds));
      const std::size_t feed = end - kBlock + k;
      if (p[feed - 1] == '\r') return feed + 1;
      feeds &= ~(1ULL << k);
    }
  }
  for (; end >= 2; --end) {
    if (p[end - 1] == '\n' && p[end - 2] == '\r') return end;
  }
  return 0;
}

}  // namespace quillet::convert

#endif
