#ifndef QUILLET_CONVERT_SCAN_LINE_BLOCKS_H
#define QUILLET_CONVERT_SCAN_LINE_BLOCKS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "convert/scan/fields.h"
#include "convert/scan/quote_parity.h"
#include "convert/scan/read_line.h"
#include "scan64/byte_masks.h"

namespace quillet::convert {

// One 64-byte block of a line as walkLineBlocks gives it; bit k stands for byte k.
struct LineBlock {
  std::size_t at;             // where the block starts in the line
  unsigned textEnd;           // the line's characters in the block: 64, or where its CR stands
  std::uint64_t text;         // the line's characters
  std::uint64_t commas;       // the delimiters among them
  std::uint64_t quotes;       // the quotes among them
  QuoteParity::Block fields;  // what parity made of the block
};

// Walks the line at the start of bytes 64 bytes at a time, each block only while readable bytes
// from its start are buffered, with parity following its quotes. After a block of text alone
// (long fields), the next is first checked for any byte that matters at all; when it holds none,
// it goes to onTextAlone(at) and leaves the parity as it was. Every other block goes to
// onBlock(const LineBlock&), which gives false to leave the line. Gives the line's length with
// its CR LF, or nothing when the line is left to the plain scans: a NUL in it, a line feed at a
// block's start (its CR stood in the block before, taken as text), a line feed without its CR,
// more than kMaxLineLength characters, or no line end within the blocks that may be read.
template <typename OnTextAlone, typename OnBlock>
std::optional<std::size_t> walkLineBlocks(std::span<const char> bytes, std::size_t readable,
                                          QuoteParity& parity, OnTextAlone&& onTextAlone,
                                          OnBlock&& onBlock) {
  constexpr std::size_t kBlock = scan64::ByteBlock::kSize;
  const char* const line = bytes.data();
  bool textAlone = false;  // the block before held nothing but text
  for (std::size_t at = 0; at + readable <= bytes.size(); at += kBlock) {
    const scan64::ByteBlock block(line + at);
    // The bytes that matter are all below the delimiter's successor: most text is ruled out by
    // that one look.
    if (textAlone &&
        (!block.holdsBelow(kDelimiter + 1) || !block.holdsAny('\n', '\0', kDelimiter, kQuote))) {
      onTextAlone(at);
      if (at + kBlock >= kMaxLineLength) return std::nullopt;
      continue;
    }
    // Line feeds and zero bytes in one mask: the first of them must be a line feed. Most blocks
    // hold no byte below the line feed's successor, and need no mask.
    const std::uint64_t stops = block.holdsBelow('\n' + 1) ? block.equalAny('\n', '\0') : 0;
    const unsigned feed = stops != 0 ? static_cast<unsigned>(std::countr_zero(stops)) : 64;
    if (feed == 0 || (feed < 64 && line[at + feed] == '\0')) return std::nullopt;
    const unsigned textEnd = feed < 64 ? feed - 1 : 64;
    LineBlock taken{at, textEnd, scan64::bitsBelow(~0ULL, textEnd), 0, 0, {}};
    taken.commas = block.equal(kDelimiter) & taken.text;
    taken.quotes = block.equal(kQuote) & taken.text;
    taken.fields = parity.next(taken.text, taken.commas, taken.quotes);
    if (!onBlock(static_cast<const LineBlock&>(taken))) return std::nullopt;
    textAlone = feed == 64 && (taken.commas | taken.quotes) == 0;
    if (feed == 64) {
      if (at + kBlock >= kMaxLineLength) return std::nullopt;
      continue;
    }
    const std::size_t length = at + feed + 1;
    if (length > kMaxLineLength || line[at + textEnd] != '\r') return std::nullopt;
    return length;
  }
  return std::nullopt;
}

}  // namespace quillet::convert

#endif
