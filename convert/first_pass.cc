#include "convert/first_pass.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "convert/scan/fields.h"
#include "convert/scan/line_tally.h"
#include "convert/scan/read_line.h"

namespace quillet::convert {
namespace {

using format::kMaxFields;

// First-line mode: every field of the label line is the next label. The line is kept in
// labelLine, split in place, so that the labels outlive the lines read after it.
std::int32_t takeLineLabels(std::string_view text, std::span<char> labelLine, SourceShape& shape) {
  // Every way of reading a line cuts it at kMaxLineLength characters, so the text and its zero
  // fit labelLine's kLineBufferSize bytes.
  std::memcpy(labelLine.data(), text.data(), text.size());
  labelLine[text.size()] = '\0';
  std::size_t taken = 0;
  for (char* start = labelLine.data();;) {
    if (taken == kMaxFields) return QLT_CONV_TOO_MANY_FIELDS;
    const Field field = takeField(start);
    shape.labels[taken++] = field.text;
    if (field.last()) break;
    start = field.next;
  }
  shape.fieldCount = taken;
  return 0;
}

// Given mode: the request's labels up to the last non-empty one; empty ones get the default.
void takeGivenLabels(const std::array<std::string_view, kMaxFields>& labels, SourceShape& shape) {
  for (std::size_t i = 0; i < kMaxFields; ++i) {
    shape.labels[i] = labels[i];
    if (!shape.labels[i].empty()) shape.fieldCount = i + 1;
  }
}

// text with a zero byte after it, in line when it is not there already. The text holds at most
// kMaxLineLength characters, so line's kLineBufferSize bytes take it with its zero.
const char* terminated(std::string_view text, std::span<char> line) {
  if (text.data() != line.data()) std::memcpy(line.data(), text.data(), text.size());
  line[text.size()] = '\0';
  return line.data();
}

}  // namespace

ShapeScan::ShapeScan(const ConversionRequest& request, LabelMode mode, std::span<char> line,
                     std::span<char> labelLine)
    : skipBlankLines_(request.skipBlankLines),
      givenLabels_(request.fieldLabels),
      mode_(mode),
      line_(line),
      labelLine_(labelLine),
      firstRecordLine_(mode == LabelMode::firstLine ? 1 : 0) {}

std::int32_t ShapeScan::add(const TalliedLine& next) {
  const std::uint64_t lineCount = lineCount_++;
  const std::string_view stripped = next.text;
  if (lineCount == 0 && mode_ == LabelMode::firstLine) {
    if (const std::int32_t status = takeLineLabels(stripped, labelLine_, shape_)) return status;
  } else if (lineCount == 0 && mode_ == LabelMode::given) {
    takeGivenLabels(givenLabels_, shape_);
  }
  if (lineCount < firstRecordLine_) return 0;
  // One scan tells blank lines and counts the used fields of most lines; a line with quotes
  // that it cannot count is counted by walking its fields, which reads it without changing it.
  const LineTally& tally = next.tally;
  const std::size_t used = mode_ != LabelMode::none ? 0
                           : next.usedFields        ? *next.usedFields
                           : tally.quoted           ? countUsedFields(terminated(stripped, line_))
                                                    : tally.usedFields;
  if (tally.blank) {
    ++blankLines_;
    if (lineCount == 0) countedBlankLines_ = blankLines_;
  } else {
    countedLines_ = lineCount + 1;
    countedBlankLines_ = blankLines_;
    widest_ = std::min(std::max(widest_, used), kMaxFields);
  }
  return 0;
}

SourceShape ShapeScan::finish() const {
  SourceShape shape = shape_;
  if (mode_ == LabelMode::none) shape.fieldCount = widest_;
  const std::uint64_t lines = std::min(lineCount_, countedLines_);
  shape.recordCount = lines > firstRecordLine_ ? lines - firstRecordLine_ : 0;
  shape.rowCount = shape.recordCount;
  if (skipBlankLines_) shape.rowCount -= countedBlankLines_;
  return shape;
}

std::int32_t scanSource(const ConversionRequest& request, LabelMode mode, LineSource& source,
                        std::span<char> line, std::span<char> labelLine, SourceShape& shape) {
  ShapeScan scan(request, mode, line, labelLine);
  for (;;) {
    source.addRowLines(scan);
    const std::optional<TalliedLine> next = source.nextTallied(line);
    if (!next) break;
    if (const std::int32_t status = scan.add(*next)) return status;
  }
  if (source.failed()) return QLT_CONV_SOURCE;
  shape = scan.finish();
  return 0;
}

}  // namespace quillet::convert
