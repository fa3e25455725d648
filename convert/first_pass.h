#ifndef QUILLET_CONVERT_FIRST_PASS_H
#define QUILLET_CONVERT_FIRST_PASS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "api/quillet.h"
#include "convert/conversion_request.h"
#include "convert/line_source.h"
#include "convert/options/label_mode.h"
#include "convert/source_shape.h"
#include "format/database_layout.h"

namespace quillet::convert {

// Reads every line of the source once, from where it stands, and settles its shape for the label
// mode: labels, field count, record and row counts. Lines are read into line (kLineBufferSize
// bytes); in first-line mode the label line is kept in labelLine (as many bytes), where the labels
// point. Given labels point where the request's do. Gives 0, QLT_CONV_TOO_MANY_FIELDS (a label
// line of more than 20 fields) or QLT_CONV_SOURCE (a read failed: the source cannot be read to
// its end).
// The first pass's reckoning, line by line, for callers that give it the lines themselves: the
// lines go to add in order, each as nextTallied gives it, and finish gives the shape. line and
// labelLine (kLineBufferSize bytes each) serve as scanSource's do, and must outlive the shape.
class ShapeScan {
 public:
  ShapeScan(const ConversionRequest& request, LabelMode mode, std::span<char> line,
            std::span<char> labelLine);
  // Gives 0, or QLT_CONV_TOO_MANY_FIELDS for a label line of more than 20 fields.
  std::int32_t add(const TalliedLine& line);

  // Lines with fewer delimiters and quotes than this cannot change the field count, so that only
  // whether they are blank counts (addRow); 0 while the next line must go to add (the label
  // line, or any first line), or no line can be spared the tally.
  std::size_t rowLineLimit() const {
    if (lineCount_ == 0 || lineCount_ < firstRecordLine_) return 0;
    return mode_ != LabelMode::none || widest_ == format::kMaxFields ? SIZE_MAX : widest_;
  }
  // The next line, one that rowLineLimit spares the tally: what add does with it.
  void addRow(bool blank) {
    const std::uint64_t lineCount = lineCount_++;
    if (blank) {
      ++blankLines_;
    } else {
      countedLines_ = lineCount + 1;
      countedBlankLines_ = blankLines_;
    }
  }

  SourceShape finish() const;

 private:
  bool skipBlankLines_;
  std::array<std::string_view, format::kMaxFields> givenLabels_;
  LabelMode mode_;
  std::span<char> line_, labelLine_;
  std::uint64_t firstRecordLine_;
  SourceShape shape_;
  std::uint64_t lineCount_ = 0;
  std::uint64_t countedLines_ = 1;  // up to and including the last non-blank line; line 0 counts
  std::uint64_t blankLines_ = 0;    // blank record lines read so far
  std::uint64_t countedBlankLines_ = 0;  // blank record lines among the counted lines
  std::size_t widest_ = 0;
};

std::int32_t scanSource(const ConversionRequest& request, LabelMode mode, LineSource& source,
                        std::span<char> line, std::span<char> labelLine, SourceShape& shape);

}  // namespace quillet::convert

#endif
