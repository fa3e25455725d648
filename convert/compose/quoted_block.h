#ifndef QUILLET_CONVERT_COMPOSE_QUOTED_BLOCK_H
#define QUILLET_CONVERT_COMPOSE_QUOTED_BLOCK_H

#include <cstddef>
#include <cstdint>

namespace quillet::convert {

// How the second pass composes a block of a line with dropped quotes in it. The compressed way
// composes blocks without them too (dropped zero), faster than a walk of their delimiters.
enum class QuotedBlocks {
  kEvents,    // each delimiter and dropped quote an event, the runs between them copied
  kShuffled,  // 16-byte pieces packed by a byte shuffle (x86-64 with SSSE3 and POPCNT)
  // Whole blocks packed by a byte compress, and whole lines walked with 512-bit masks (x86-64
  // with AVX-512 VBMI, VBMI2, BMI2 and carry-less multiplication).
  kCompressed,
};

// Whether this processor runs that way; kEvents runs everywhere, the others never on the 32-bit
// build or on other processors.
bool runsQuotedBlocks(QuotedBlocks how);

// The fastest way this processor runs, found once.
QuotedBlocks fastestQuotedBlocks();

// Where a record stands after one block of its line: the end of what is written, and the field
// being written (the field count once the last wanted one is done).
struct QuotedBlockEnd {
  char* out;
  std::size_t field;
};

// Composes the block at b (64 bytes readable), its first textEnd bytes the line's, into the
// record at at.out while it writes field at.field (below fieldCount): the bytes between two
// delimiters go without their dropped quotes, and each delimiter ends its field with the next
// one's index word, until the last wanted field ends. Writes what RecordComposer's event walk
// writes for the block, with stores that reach up to 16 bytes past the end given.
using QuotedBlockComposer = QuotedBlockEnd (*)(const char* b, unsigned textEnd,
                                               std::uint64_t delimiters, std::uint64_t dropped,
                                               QuotedBlockEnd at, std::size_t fieldCount);

// The composer of the way how, which this processor runs; nothing for kEvents, the walk that
// RecordComposer makes itself.
QuotedBlockComposer quotedBlockComposer(QuotedBlocks how);

}  // namespace quillet::convert

#endif
