#ifndef QUILLET_CONVERT_LINE_SOURCE_H
#define QUILLET_CONVERT_LINE_SOURCE_H

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "convert/compose/composed_line.h"
#include "convert/scan/tallied_line.h"

namespace quillet::convert {

class ShapeScan;

// The lines a conversion's two passes read: a file in the library's own form, or rows of any
// dialect turned into such lines as they are read. Each line is given as nextLineText gives it:
// at most kMaxLineLength characters, up to its first zero byte, without its line end.
class LineSource {
 public:
  virtual ~LineSource() = default;

  // The next line's text, in buffer (kLineBufferSize bytes) or in the source's own memory;
  // valid until the next call. Nothing at the end, after a failure, or once cancelled.
  virtual std::optional<std::string_view> nextText(std::span<char> buffer) = 0;

  // The next line with its tally, for the first pass.
  virtual std::optional<TalliedLine> nextTallied(std::span<char> buffer);

  // For the first pass, before each nextTallied: the lines ahead that scan spares the tally
  // (ShapeScan::rowLineLimit), as many as the source finds at hand, go to scan.addRow. None by
  // default: every line then comes through nextTallied.
  virtual void addRowLines(ShapeScan& scan) { (void)scan; }

  // The next line, for the second pass, with its record body composed into out (room for
  // kLineRecordRoom bytes) when compose is set; size is 0 otherwise.
  virtual std::optional<ComposedLine> nextComposed(std::span<char> buffer, std::size_t fieldCount,
                                                   char* out, bool compose);

  // Back to the first line, for the second pass; false when that cannot be done.
  virtual bool restart() = 0;

  // True once a read failed (or the caller cancelled): the lines did not reach the end.
  virtual bool failed() const = 0;

  // Lets go of the file read, before the new database takes the target's place.
  virtual void close() {}
};

}  // namespace quillet::convert

#endif
