#ifndef QUILLET_CONVERT_COMPOSE_COMPOSED_LINE_H
#define QUILLET_CONVERT_COMPOSE_COMPOSED_LINE_H

#include <cstddef>
#include <optional>

#include "convert/compose/quoted_block.h"
#include "platform/buffered_file.h"

namespace quillet::convert {

// A line of the second pass, its record already composed.
struct ComposedLine {
  std::size_t size;  // of the record body, as composeLineRecord gives it for the line's text
  bool blank;        // as isBlankLine says of the line's text
};

// The next line straight from the reader's buffer, found and its record body composed into out
// in one scan of 64-byte blocks: when the buffer holds the line and 80 bytes from each of its
// blocks' starts, the line's first line feed follows a carriage return and ends it within
// kMaxLineLength characters, it holds no zero byte and it keeps to the simple pattern of quotes
// (QuoteParity), as most lines do. The body is the one composeLineRecord gives for the line's
// text, as nextLineText gives it, and fieldCount; source is moved past the line. Otherwise
// nothing, and nothing is read: nextLineText and composeLineRecord take that line. out needs
// room for kLineRecordRoom bytes (record_room.h) even when nothing is given, since a line is
// composed as it is scanned and found too long only at the cut; it is not used without fields.
// Blocks with dropped quotes are composed the way how says (one this processor runs); the
// compressed way walks the whole line in code built for its processor (composeCompressedLine).
// Each way writes the same bytes.
std::optional<ComposedLine> takeComposedLine(platform::BufferedReader& source,
                                             std::size_t fieldCount, char* out,
                                             QuotedBlocks how = fastestQuotedBlocks());

}  // namespace quillet::convert

#endif
