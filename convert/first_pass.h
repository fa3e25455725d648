#ifndef QUILLET_CONVERT_FIRST_PASS_H
#define QUILLET_CONVERT_FIRST_PASS_H

#include <cstdint>
#include <span>

#include "api/quillet.h"
#include "convert/line_source.h"
#include "convert/options/label_mode.h"
#include "convert/source_shape.h"

namespace quillet::convert {

// Reads every line of the source once, from where it stands, and settles its shape for the label
// mode: labels, field count, record and row counts. Lines are read into line (kLineBufferSize
// bytes); in first-line mode the label line is kept in labelLine (as many bytes), where the labels
// point. Given labels point into the options' slots. Gives 0, QLT_CONV_TOO_MANY_FIELDS (a label
// line of more than 20 fields) or QLT_CONV_SOURCE (a read failed: the source cannot be read to
// its end).
// The first pass's reckoning, line by line, for callers that give it the lines themselves: the
// lines go to add in order, each as nextTallied gives it, and finish gives the shape. line and
// labelLine (kLineBufferSize bytes each) serve as scanSource's do, and must outlive the shape.
class ShapeScan {
 public:
  ShapeScan(const ConversionOptions& options, LabelMode mode, std::span<char> line,
            std::span<char> labelLine);
  // Gives 0, or QLT_CONV_TOO_MANY_FIELDS for a label line of more than 20 fields.
  std::int32_t add(const TalliedLine& line);
  SourceShape finish() const;

 private:
  const ConversionOptions& options_;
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

std::int32_t scanSource(const ConversionOptions& options, LabelMode mode, LineSource& source,
                        std::span<char> line, std::span<char> labelLine, SourceShape& shape);

}  // namespace quillet::convert

#endif
