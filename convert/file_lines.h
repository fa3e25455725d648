#ifndef QUILLET_CONVERT_FILE_LINES_H
#define QUILLET_CONVERT_FILE_LINES_H

#include "convert/compose/quoted_block.h"
#include "convert/line_source.h"
#include "platform/buffered_file.h"

namespace quillet::convert {

// The lines of a source file in the library's own form, read through the reader: most of them
// found, tallied or composed in one scan of the reader's buffer, the others read line by line.
class FileLines : public LineSource {
 public:
  explicit FileLines(platform::BufferedReader& reader) : reader_(reader) {}

  std::optional<std::string_view> nextText(std::span<char> buffer) override;
  std::optional<TalliedLine> nextTallied(std::span<char> buffer) override;
  // The whole lines of the reader's buffer, walked across line boundaries (takeRowLines).
  void addRowLines(ShapeScan& scan) override;
  std::optional<ComposedLine> nextComposed(std::span<char> buffer, std::size_t fieldCount,
                                           char* out, bool compose) override;
  // What the reader still holds from the first pass is not used: the lines are read anew.
  bool restart() override {
    wholeUntil_ = -1;
    return reader_.seekAnew(0);
  }
  bool failed() const override { return reader_.failed(); }
  void close() override { reader_.close(); }

 private:
  // Whether the reader's buffer holds a line end ahead: when it does not, the one-scan ways
  // cannot take the next line and are not tried.
  bool lineEndBuffered();

  platform::BufferedReader& reader_;
  // How the one-scan ways run on this processor, found once for all lines.
  const QuotedBlocks blocks_ = fastestQuotedBlocks();
  // The file position just after the last line end in the reader's buffer, as last found.
  std::int64_t wholeUntil_ = -1;
};

}  // namespace quillet::convert

#endif
