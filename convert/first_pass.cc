#include "convert/first_pass.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "convert/options/option_text.h"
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

// Given mode: the options' labels up to the last non-empty one; empty ones get the default.
void takeGivenLabels(const ConversionOptions& options, SourceShape& shape) {
  for (std::size_t i = 0; i < kMaxFields; ++i) {
    shape.labels[i] = slotText(options.fieldLabels[i]);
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

std::int32_t scanSource(const ConversionOptions& options, LabelMode mode, LineSource& source,
                        std::span<char> line, std::span<char> labelLine, SourceShape& shape) {
  shape = SourceShape{};
  const std::uint64_t firstRecordLine = mode == LabelMode::firstLine ? 1 : 0;
  std::uint64_t lineCount = 0;
  std::uint64_t countedLines = 1;  // up to and including the last non-blank line; line 0 counts
  std::uint64_t blankLines = 0;    // blank record lines read so far
  std::uint64_t countedBlankLines = 0;  // blank record lines among the counted lines
  std::size_t widest = 0;

  for (std::optional<TalliedLine> next; (next = source.nextTallied(line)); ++lineCount) {
    const std::string_view stripped = next->text;
    if (lineCount == 0 && mode == LabelMode::firstLine) {
      if (const std::int32_t status = takeLineLabels(stripped, labelLine, shape)) return status;
    } else if (lineCount == 0 && mode == LabelMode::given) {
      takeGivenLabels(options, shape);
    }
    if (lineCount < firstRecordLine) continue;
    // One scan tells blank lines and counts the used fields of most lines; a line with quotes
    // that it cannot count is counted by walking its fields, which reads it without changing it.
    const LineTally& tally = next->tally;
    const std::size_t used = mode != LabelMode::none ? 0
                             : next->usedFields      ? *next->usedFields
                             : tally.quoted          ? countUsedFields(terminated(stripped, line))
                                                     : tally.usedFields;
    if (tally.blank) {
      ++blankLines;
      if (lineCount == 0) countedBlankLines = blankLines;
    } else {
      countedLines = lineCount + 1;
      countedBlankLines = blankLines;
      widest = std::min(std::max(widest, used), kMaxFields);
    }
  }
  if (source.failed()) return QLT_CONV_SOURCE;

  if (mode == LabelMode::none) shape.fieldCount = widest;
  const std::uint64_t lines = std::min(lineCount, countedLines);
  shape.recordCount = lines > firstRecordLine ? lines - firstRecordLine : 0;
  shape.rowCount = shape.recordCount;
  if (options.skipBlankLines != 0) shape.rowCount -= countedBlankLines;
  return 0;
}

}  // namespace quillet::convert
