#ifndef QUILLET_CONVERT_COMPOSE_QUOTED_BLOCK_H
#define QUILLET_CONVERT_COMPOSE_QUOTED_BLOCK_H

#include <cstddef>
#include <cstdint>

namespace quillet::convert {

// Where a record stands after one block of its line: the end of what is written, and the field
// being written (the field count once the last wanted one is done).
struct QuotedBlockEnd {
  char* out;
  std::size_t field;
};

// True when this processor runs composeQuotedBlock: on x86-64 with SSSE3 and POPCNT, once asked.
// Elsewhere, and on the 32-bit build, always false.
bool canComposeQuotedBlocks();

// The block at b (80 bytes readable), its first textEnd bytes the line's, into the record at out
// while it writes field (below fieldCount): each run between two delimiters is copied without
// its dropped quotes, 16 bytes at a time through a shuffle that packs the kept bytes, and each
// delimiter ends the field with the next one's index word. Writes what RecordComposer's event
// walk writes for the block, with stores that reach up to 16 bytes past the end given. Only
// called when canComposeQuotedBlocks() is true.
QuotedBlockEnd composeQuotedBlock(const char* b, unsigned textEnd, std::uint64_t delimiters,
                                  std::uint64_t dropped, QuotedBlockEnd at, std::size_t fieldCount);

}  // namespace quillet::convert

#endif
