#include "convert/file_lines.h"

#include "convert/first_pass.h"
#include "convert/scan/read_line.h"
#include "convert/scan/row_lines.h"

namespace quillet::convert {

std::optional<std::string_view> FileLines::nextText(std::span<char> buffer) {
  return nextLineText(buffer, reader_);
}

bool FileLines::lineEndBuffered() {
  const std::int64_t at = reader_.position();
  if (at < wholeUntil_) return true;
  const std::span<const char> bytes = reader_.buffered();
  wholeUntil_ = reader_.position() + static_cast<std::int64_t>(endOfWholeLines(bytes));
  return reader_.position() < wholeUntil_;
}

std::optional<TalliedLine> FileLines::nextTallied(std::span<char> buffer) {
  if (!lineEndBuffered()) return LineSource::nextTallied(buffer);
  if (std::optional<TalliedLine> tallied = takeTalliedLine(reader_)) return tallied;
  return LineSource::nextTallied(buffer);
}

void FileLines::addRowLines(ShapeScan& scan) {
  const std::size_t limit = scan.rowLineLimit();
  if (limit == 0) return;
  // The walk stops at the last line end the buffer holds: no time goes into a line that only
  // the next buffer ends.
  const std::span<const char> bytes = reader_.buffered();
  const std::span<const char> whole = bytes.first(endOfWholeLines(bytes));
  const auto addRow = [&scan](bool blank) { scan.addRow(blank); };
#if defined(QUILLET_HAS_WIDE_TARGET)
  if (blocks_ == QuotedBlocks::kCompressed) {
    reader_.skip(takeRowLinesWide(whole, limit, addRow));
    return;
  }
#endif
  reader_.skip(takeRowLines(whole, limit, addRow));
}

std::optional<ComposedLine> FileLines::nextComposed(std::span<char> buffer, std::size_t fieldCount,
                                                    char* out, bool compose) {
  // The one-scan composer writes into out whether or not the record is wanted.
  if (!lineEndBuffered()) return LineSource::nextComposed(buffer, fieldCount, out, compose);
  // Given on field by field: a copy of the whole would load it in wider pieces than it was just
  // stored in, which the processor cannot forward and waits for.
  if (const std::optional<ComposedLine> composed =
          takeComposedLine(reader_, fieldCount, out, blocks_)) {
    return ComposedLine{composed->size, composed->blank};
  }
  return LineSource::nextComposed(buffer, fieldCount, out, compose);
}

}  // namespace quillet::convert
