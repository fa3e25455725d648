#ifndef QUILLET_CONVERT_SCAN_LINE_TALLY_H
#define QUILLET_CONVERT_SCAN_LINE_TALLY_H

#include <cstddef>
#include <string_view>

namespace quillet::convert {

// What the first pass needs to know of a line, found in one scan of it.
struct LineTally {
  bool blank = true;    // only delimiters, or nothing: as isBlankLine says
  bool quoted = false;  // holds a double quote somewhere
  // For a line without quotes, its used-field count as countUsedFields gives it; 0 otherwise.
  std::size_t usedFields = 0;
};

// Tallies text, a line without its line end (it holds no zero byte), 16 bytes at a time with
// SSE2 where the target has it, else 8 at a time in a 64-bit word.
LineTally tallyLine(std::string_view text);

}  // namespace quillet::convert

#endif
