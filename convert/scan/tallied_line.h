#ifndef QUILLET_CONVERT_SCAN_TALLIED_LINE_H
#define QUILLET_CONVERT_SCAN_TALLIED_LINE_H

#include <cstddef>
#include <optional>
#include <string_view>

#include "convert/scan/line_tally.h"
#include "platform/buffered_file.h"

namespace quillet::convert {

// A line of the first pass: its text, as nextLineText gives it, and its tally, as tallyLine
// gives it for that text; its used-field count, as countUsedFields gives it, when known (for
// lines without quotes, and for most lines with quotes).
struct TalliedLine {
  std::string_view text;
  LineTally tally;
  std::optional<std::size_t> usedFields;
};

// The next line straight from the reader's buffer, found and tallied in one scan of 64-byte
// blocks: when the buffer holds the line and a whole block past each of its blocks' starts, the
// line's first line feed follows a carriage return and ends it within kMaxLineLength
// characters, and it holds no zero byte (as most lines are). The text is valid until the next
// call on source, which is moved past the line. Otherwise nothing, and nothing is read:
// nextLineText and tallyLine take that line.
std::optional<TalliedLine> takeTalliedLine(platform::BufferedReader& source);

}  // namespace quillet::convert

#endif
