#include "convert/compose/line_record.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/scan/fields.h"
#include "scan64/byte_masks.h"
#include "scan64/byte_search.h"

namespace quillet::convert {
namespace {

// Copies [from, to) to out and gives the end of the copy. A short piece with 16 bytes of the
// line after its start goes as one block (out has room past the copy for that).
char* putPiece(char* out, const char* from, const char* to, const char* end) {
  const auto n = static_cast<std::size_t>(to - from);
  if (n <= 16 && end - from >= 16) {
    std::memcpy(out, from, 16);
  } else {
    std::memcpy(out, from, n);
  }
  return out + n;
}

// The quoted field whose text begins at text: copies its text, doubled quotes made single, to
// out. Gives the end of what was written and sets next to where the next field begins, or to
// nullptr when this field is the line's last.
char* putQuoted(const char* text, const char* end, char* out, const char*& next) {
  scan64::ByteFinder quotes(end, kQuote);
  for (;;) {
    const char* quote = quotes.find(text);
    out = putPiece(out, text, quote, end);
    if (quote == end) {
      next = nullptr;
      return out;
    }
    if (quote + 1 < end && quote[1] == kQuote) {
      *out++ = kQuote;
      text = quote + 2;
      continue;
    }
    // The one character after the closing quote is skipped, whatever it is.
    next = end - quote > 2 ? quote + 2 : nullptr;
    return out;
  }
}

// The delimiters and quotes of the 64 bytes of a line from at on; bits past the line's end are
// clear (the last bytes of a line, fewer than a block, are masked from a copy padded with
// zeros, so that nothing past the line is read).
struct BlockMasks {
  std::uint64_t delimiters;
  std::uint64_t quotes;
  bool last;          // the block reaches the line's end
  const char* bytes;  // the block's 64 bytes: the line's own, or the padded copy of its last
  char tail[scan64::ByteBlock::kSize];

  BlockMasks(const char* at, const char* end) {
    last = end - at <= static_cast<std::ptrdiff_t>(scan64::ByteBlock::kSize);
    bytes = at;
    if (last) {
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, at, static_cast<std::size_t>(end - at));
      bytes = tail;
    }
    const scan64::ByteBlock block(bytes);
    delimiters = block.equal(kDelimiter);
    quotes = block.equal(kQuote);
  }
};

}  // namespace

// Blocks without quotes, the common case, give their fields straight from the delimiter mask:
// where the processor packs whole blocks (QuotedBlocks::kCompressed), up to and with the last
// delimiter at once, else each delimiter the lowest bit left. A block with a quote gives one
// field by the field rules (its text searched for as before), and the next block starts where
// the next field does.
std::size_t composeLineRecord(std::string_view line, std::size_t fieldCount, char* out,
                              QuotedBlocks how) {
  const QuotedBlockComposer packBlock =
      how == QuotedBlocks::kCompressed ? quotedBlockComposer(how) : nullptr;
  std::memcpy(out, format::kRecordMarker.data(), format::kRecordMarkerSize);
  char* o = out + format::kRecordMarkerSize;
  const char* end = line.data() + line.size();
  const char* start = line.data();  // nullptr once the line's last field is taken
  std::size_t j = 0;
  while (j < fieldCount && start != nullptr) {
    const BlockMasks block(start, end);
    if (block.quotes == 0 && block.delimiters != 0 && packBlock != nullptr) {
      // The block's text up to its last delimiter (all of it when the line ends in it), after
      // field j's index word; the packing writes the index word of the field after each
      // delimiter, and the next round writes that of the field it starts with again.
      const auto textEnd = block.last
                               ? static_cast<unsigned>(end - start)
                               : static_cast<unsigned>(64 - std::countl_zero(block.delimiters));
      *o++ = '\0';
      *o++ = static_cast<char>(j);
      const QuotedBlockEnd packed =
          packBlock(block.bytes, textEnd, block.delimiters, 0, {o, j}, fieldCount);
      o = packed.out;
      j = packed.field;
      if (j == fieldCount) break;
      if (block.last) {
        ++j;
        start = nullptr;
        continue;
      }
      o -= 2;
      start += textEnd;
      continue;
    }
    if (block.quotes == 0 && block.delimiters != 0) {
      const char* base = start;
      for (std::uint64_t left = block.delimiters; left != 0 && j < fieldCount; ++j) {
        const char* delimiter = base + std::countr_zero(left);
        left &= left - 1;
        *o++ = '\0';  // the high byte of the index word, which also ends the text before
        *o++ = static_cast<char>(j);
        o = putPiece(o, start, delimiter, end);
        start = delimiter + 1;
      }
      // The rest of the last block holds neither delimiter nor quote: it is the last field.
      if (block.last && j < fieldCount) {
        *o++ = '\0';
        *o++ = static_cast<char>(j++);
        o = putPiece(o, start, end, end);
        start = nullptr;
      }
      continue;
    }
    *o++ = '\0';
    *o++ = static_cast<char>(j++);
    if (start < end && *start == kQuote) {
      o = putQuoted(start + 1, end, o, start);
      continue;
    }
    const char* delimiter = scan64::copyUntil(start, end, kDelimiter, o);
    start = delimiter != end ? delimiter + 1 : nullptr;
  }
  for (; j < fieldCount; ++j) {
    *o++ = '\0';
    *o++ = static_cast<char>(j);
  }
  *o++ = '\0';
  *o++ = static_cast<char>(format::kFieldListEnd);
  return static_cast<std::size_t>(o - out);
}

}  // namespace quillet::convert
