#ifndef QUILLET_CONVERT_COMPOSE_COMPRESSED_LINE_H
#define QUILLET_CONVERT_COMPOSE_COMPRESSED_LINE_H

#include <cstddef>
#include <optional>
#include <span>

#include "convert/compose/widened_pack.h"

#if defined(QUILLET_WIDENED_PACK)

namespace quillet::convert {

// A line that composeCompressedLine took.
struct CompressedLine {
  std::size_t length;  // of the line, its CR LF included
  std::size_t size;    // of the record body written
  bool blank;          // as isBlankLine says of the line's text
};

// takeComposedLine's one scan where the processor runs QuotedBlocks::kCompressed: the line at
// the start of bytes walked 64 bytes at a time, each block only while readable bytes from its
// start are there, its masks taken by 512-bit compares and packed into out inline. Takes and
// leaves the lines walkLineBlocks does, and writes the record RecordComposer writes.
std::optional<CompressedLine> composeCompressedLine(std::span<const char> bytes,
                                                    std::size_t readable, std::size_t fieldCount,
                                                    char* out);

}  // namespace quillet::convert

#endif

#endif
