#include "convert/compose/composed_line.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "convert/compose/compressed_line.h"
#include "convert/compose/quoted_block.h"
#include "convert/scan/fields.h"
#include "convert/scan/line_blocks.h"
#include "convert/scan/quote_parity.h"
#include "convert/scan/read_line.h"
#include "format/database_layout.h"
#include "scan64/byte_masks.h"

namespace quillet::convert {
namespace {

constexpr std::size_t kBlock = scan64::ByteBlock::kSize;
// Runs are copied 16 bytes at a time, so that a run that ends at a block's end reads up to 16
// bytes past it.
constexpr std::size_t kReadable = kBlock + 16;

// Copies the n bytes at from to out, in stores of 16 bytes (at least one), and gives the end of
// the copy.
char* copyRun(char* out, const char* from, std::size_t n) {
  std::memcpy(out, from, 16);
  // Most runs are short fields: one store, and a branch that is mostly not taken.
  for (std::size_t done = 16; done < n; done += 16) std::memcpy(out + done, from + done, 16);
  return out + n;
}

// Field index j's word at out: its high byte, which also ends the text before, then j; one
// store of two bytes.
void putIndex(char* out, std::size_t j) {
  const auto low = static_cast<std::uint16_t>(j & 0xFF);
  const std::uint16_t word = std::endian::native == std::endian::little ? low << 8 : low;
  std::memcpy(out, &word, 2);
}

// Writes the text pieces of a line's record, block by block. Each block's delimiters and
// dropped quotes are its events: the bytes between two events are copied as one run, and each
// delimiter starts the next field with its index word.
class RecordComposer {
 public:
  RecordComposer(std::size_t fieldCount, char* out, QuotedBlocks how)
      : fieldCount_(fieldCount), o_(out), composeQuoted_(quotedBlockComposer(how)) {
    std::memcpy(o_, format::kRecordMarker.data(), format::kRecordMarkerSize);
    o_ += format::kRecordMarkerSize;
    if (fieldCount_ > 0) {
      *o_++ = '\0';
      *o_++ = '\0';
    }
  }

  // The block at b (kReadable bytes readable) whose first textEnd bytes belong to the line.
  // Each event's place in the record comes from its place in the block and the shift that the
  // events before it make (a delimiter becomes two bytes, a dropped quote none), not from the
  // copy before it, so that the copies of one block do not wait on one another.
  void take(const char* b, unsigned textEnd, const QuoteParity::Block& block) {
    if (j_ == fieldCount_) return;
    if (block.dropped == 0) {
      takeDelimited(b, textEnd, block.delimiters);
      return;
    }
    if (composeQuoted_ != nullptr) {
      const QuotedBlockEnd end =
          composeQuoted_(b, textEnd, block.delimiters, block.dropped, {o_, j_}, fieldCount_);
      o_ = end.out;
      j_ = end.field;
      return;
    }
    // Locals, not members: every byte stored could, for all the compiler knows, change those.
    const std::uint64_t delimiters = block.delimiters;
    const std::size_t fieldCount = fieldCount_;
    std::uint64_t events = delimiters | block.dropped;
    const char* from = b;
    char* o = o_;
    std::size_t j = j_;
    while (events != 0) {
      const auto k = static_cast<unsigned>(std::countr_zero(events));
      events &= events - 1;
      o = copyRun(o, from, static_cast<std::size_t>(b + k - from));
      from = b + k + 1;
      // An index word is written either way and kept only for a delimiter, so that the choice
      // costs no branch; a quote's is overwritten by what comes next.
      const std::size_t delimiter = (delimiters >> k) & 1;
      j += delimiter;
      if (j == fieldCount) {
        o_ = o;
        j_ = j;
        return;
      }
      putIndex(o, j);
      o += 2 * delimiter;
    }
    o_ = copyRun(o, from, static_cast<std::size_t>(b + textEnd - from));
    j_ = j;
  }

  // The block at b, all of it text of the line without delimiters or quotes.
  void takeText(const char* b) {
    if (j_ == fieldCount_) return;
    std::memcpy(o_, b, kBlock);
    o_ += kBlock;
  }

  // Ends the record: the fields the line did not reach are empty. Gives its size.
  std::size_t finish(const char* out) {
    for (std::size_t j = j_ + 1; j < fieldCount_; ++j) {
      *o_++ = '\0';
      *o_++ = static_cast<char>(j);
    }
    *o_++ = '\0';
    *o_++ = static_cast<char>(format::kFieldListEnd);
    return static_cast<std::size_t>(o_ - out);
  }

 private:
  // take for a block whose events are all delimiters; the last field wanted may end at any.
  void takeDelimited(const char* b, unsigned textEnd, std::uint64_t delimiters) {
    const std::size_t fieldCount = fieldCount_;
    const char* from = b;
    char* o = o_;
    std::size_t j = j_;
    while (delimiters != 0) {
      const char* delimiter = b + std::countr_zero(delimiters);
      delimiters &= delimiters - 1;
      o = copyRun(o, from, static_cast<std::size_t>(delimiter - from));
      if (++j == fieldCount) {
        o_ = o;
        j_ = j;
        return;
      }
      putIndex(o, j);
      o += 2;
      from = delimiter + 1;
    }
    o_ = copyRun(o, from, static_cast<std::size_t>(b + textEnd - from));
    j_ = j;
  }

  std::size_t fieldCount_;
  char* o_;
  std::size_t j_ = 0;  // the field being written; fieldCount_ once the last is done
  // What composes blocks with dropped quotes, unless the walk of their events does.
  const QuotedBlockComposer composeQuoted_;
};

}  // namespace

std::optional<ComposedLine> takeComposedLine(platform::BufferedReader& source,
                                             std::size_t fieldCount, char* out, QuotedBlocks how) {
  const std::span<const char> bytes = source.buffered();
#if defined(QUILLET_WIDENED_PACK)
  // The compressed way walks the whole line in code built for its processor.
  if (how == QuotedBlocks::kCompressed) {
    const std::optional<CompressedLine> taken =
        composeCompressedLine(bytes, kReadable, fieldCount, out);
    if (!taken) return std::nullopt;
    source.skip(taken->length);
    return ComposedLine{taken->size, taken->blank};
  }
#endif
  const char* const line = bytes.data();
  RecordComposer record(fieldCount, out, how);
  QuoteParity parity;
  std::uint64_t others = 0;  // any character that is not a delimiter
  // A block of text alone leaves the quotes' parity as it was: the one before ended on no
  // delimiter and no quote.
  const std::optional<std::size_t> length = walkLineBlocks(
      bytes, kReadable, parity, [&](std::size_t at) { record.takeText(line + at); },
      [&](const LineBlock& block) {
        if (parity.broken()) return false;
        others |= block.text & ~block.commas;
        record.take(line + block.at, block.textEnd, block.fields);
        return true;
      });
  if (!length) return std::nullopt;
  source.skip(*length);
  return ComposedLine{record.finish(out), others == 0};
}

}  // namespace quillet::convert
