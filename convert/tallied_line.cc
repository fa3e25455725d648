#include "convert/tallied_line.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/fields.h"
#include "convert/read_line.h"
#include "format/byte_masks.h"

namespace quillet::convert {

namespace {

// Bit k of the result is the parity of bits 0..k of x.
std::uint64_t prefixParity(std::uint64_t x) {
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}

}  // namespace

// Each block gives the masks of the line's five kinds of byte at once. The used fields run up
// to the line's last character that is not a delimiter: the delimiters before that character,
// plus one (a quoted field is never empty, its quotes count).
//
// Quotes: the parity of the quotes so far tells the bytes inside quoted fields, whose commas
// are no delimiters. That holds while the line keeps to the simple pattern, which the masks
// check: a quote that opens a field (not the second of a doubled quote) stands at a field's
// start, and a closing quote is followed by a delimiter, another quote or the line's end. A line
// that breaks it is counted by walking its fields (countUsedFields).
std::optional<TalliedLine> takeTalliedLine(platform::BufferedReader& source) {
  constexpr std::size_t kBlock = format::ByteBlock::kSize;
  const std::span<const char> bytes = source.buffered();
  const char* const line = bytes.data();
  std::size_t delimiters = 0;
  std::size_t lastOther = 0;  // one past the last character that is not a delimiter; 0: none
  std::uint64_t quotes = 0;
  std::uint64_t inside = 0;        // all ones while the block before ended inside quotes
  std::uint64_t closedBefore = 0;  // bit 0: the block before ended with a closing quote
  std::uint64_t fieldStart = 1;    // bit 0: the block before ended with a delimiter
  std::uint64_t broken = 0;        // bytes that break the simple pattern
  for (std::size_t at = 0; at + kBlock <= bytes.size(); at += kBlock) {
    const format::ByteBlock block(line + at);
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
    const std::uint64_t in = prefixParity(quoteBits) ^ inside;
    const std::uint64_t opening = quoteBits & in;
    const std::uint64_t closing = quoteBits & ~in;
    const std::uint64_t hits = commas & ~in;
    const std::uint64_t afterClosing = closing << 1 | closedBefore;
    const std::uint64_t afterDelimiter = hits << 1 | fieldStart;
    broken |= opening & ~afterClosing & ~afterDelimiter;
    broken |= text & ~in & ~commas & ~quoteBits & afterClosing;
    inside = in >> 63 ? ~0ULL : 0;
    closedBefore = closing >> 63;
    fieldStart = hits >> 63;
    quotes |= quoteBits;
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
    if (broken == 0) {
      // The delimiters after the last other character do not count.
      tallied.usedFields = lastOther > 0 ? delimiters - (tallied.text.size() - lastOther) + 1 : 0;
      if (quotes == 0) tallied.tally.usedFields = *tallied.usedFields;
    }
    return tallied;
  }
  return std::nullopt;
}

}  // namespace quillet::convert
