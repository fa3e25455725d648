#include "convert/scan/tallied_line.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/scan/line_blocks.h"
#include "convert/scan/quote_parity.h"
#include "scan64/byte_masks.h"

namespace quillet::convert {

// Each block gives the masks of the line's five kinds of byte at once. The used fields run up
// to the line's last character that is not a delimiter: the delimiters before that character,
// plus one (a quoted field is never empty, its quotes count). The delimiters of lines with
// quotes come from the quotes' parity; a line that breaks the simple pattern there is counted
// by walking its fields (countUsedFields).
std::optional<TalliedLine> takeTalliedLine(platform::BufferedReader& source) {
  const std::span<const char> bytes = source.buffered();
  std::size_t delimiters = 0;
  std::size_t lastOther = 0;  // one past the last character that is not a delimiter; 0: none
  std::uint64_t quotes = 0;
  QuoteParity parity;
  const std::optional<std::size_t> length = walkLineBlocks(
      bytes, scan64::ByteBlock::kSize, parity,
      [&](std::size_t at) { lastOther = at + scan64::ByteBlock::kSize; },
      [&](const LineBlock& block) {
        const std::uint64_t hits = block.fields.delimiters;
        quotes |= block.quotes;
        const std::uint64_t others = block.text & ~hits;
        delimiters += scan64::countBits(hits);
        if (others != 0) {
          lastOther = block.at + 64 - static_cast<std::size_t>(std::countl_zero(others));
        }
        return true;
      });
  if (!length) return std::nullopt;
  source.skip(*length);
  TalliedLine tallied;
  tallied.text = std::string_view(bytes.data(), *length - 2);
  tallied.tally.blank = lastOther == 0;
  tallied.tally.quoted = quotes != 0;
  if (!parity.broken()) {
    // The delimiters after the last other character do not count.
    tallied.usedFields = lastOther > 0 ? delimiters - (tallied.text.size() - lastOther) + 1 : 0;
    if (quotes == 0) tallied.tally.usedFields = *tallied.usedFields;
  }
  return tallied;
}

}  // namespace quillet::convert
