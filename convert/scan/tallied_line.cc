#include "convert/scan/tallied_line.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/scan/fields.h"
#include "convert/scan/quote_parity.h"
#include "convert/scan/read_line.h"
#include "format/byte_masks.h"

namespace quillet::convert {

// Each block gives the masks of the line's five kinds of byte at once. The used fields run up
// to the line's last character that is not a delimiter: the delimiters before that character,
// plus one (a quoted field is never empty, its quotes count). The delimiters of lines with
// quotes come from the quotes' parity; a line that breaks the simple pattern there is counted
// by walking its fields (countUsedFields).
std::optional<TalliedLine> takeTalliedLine(platform::BufferedReader& source) {
  constexpr std::size_t kBlock = format::ByteBlock::kSize;
  const std::span<const char> bytes = source.buffered();
  const char* const line = bytes.data();
  std::size_t delimiters = 0;
  std::size_t lastOther = 0;  // one past the last character that is not a delimiter; 0: none
  std::uint64_t quotes = 0;
  QuoteParity parity;
  bool textAlone = false;  // the block before held nothing but text
  for (std::size_t at = 0; at + kBlock <= bytes.size(); at += kBlock) {
    const format::ByteBlock block(line + at);
    // After a block of text alone (long fields), the next is first checked for any byte that
    // matters at all; such a block leaves the quotes' parity as it was.
    if (textAlone && !block.holdsAny('\n', '\0', kDelimiter, kQuote)) {
      lastOther = at + kBlock;
      if (at + kBlock >= kMaxLineLength) return std::nullopt;
      continue;
    }
    const std::uint64_t feeds = block.equal('\n');
    const std::uint64_t zeros = block.equal('\0');
    // Up to the first line feed; one at a block's start leaves its carriage return in the
    // block before, already counted, so that line is left to the plain scans.
    const unsigned feed = feeds != 0 ? static_cast<unsigned>(std::countr_zero(feeds)) : 64;
    if (feed == 0) return std::nullopt;
    const unsigned textEnd = feed < 64 ? feed - 1 : 64;  // where the carriage return stands
    if (format::bitsBelow(zeros, feed) != 0) return std::nullopt;
    const std::uint64_t text = format::bitsBelow(~0ULL, textEnd);
    const std::uint64_t commas = block.equal(kDelimiter) & text;
    const std::uint64_t quoteBits = block.equal(kQuote) & text;
    const std::uint64_t hits = parity.next(text, commas, quoteBits).delimiters;
    quotes |= quoteBits;
    textAlone = feed == 64 && (commas | quoteBits) == 0;
    const std::uint64_t others = text & ~hits;
    delimiters += format::countBits(hits);
    if (others != 0) lastOther = at + 64 - static_cast<std::size_t>(std::countl_zero(others));
    if (feed == 64) {
      if (at + kBlock >= kMaxLineLength) return std::nullopt;
      continue;
    }
    const std::size_t length = at + feed + 1;
    if (length > kMaxLineLength || line[at + textEnd] != '\r') return std::nullopt;
    source.skip(length);
    TalliedLine tallied;
    tallied.text = std::string_view(line, length - 2);
    tallied.tally.blank = lastOther == 0;
    tallied.tally.quoted = quotes != 0;
    if (!parity.broken()) {
      // The delimiters after the last other character do not count.
      tallied.usedFields = lastOther > 0 ? delimiters - (tallied.text.size() - lastOther) + 1 : 0;
      if (quotes == 0) tallied.tally.usedFields = *tallied.usedFields;
    }
    return tallied;
  }
  return std::nullopt;
}

}  // namespace quillet::convert
