#ifndef QUILLET_CONVERT_COMPOSE_LINE_RECORD_H
#define QUILLET_CONVERT_COMPOSE_LINE_RECORD_H

#include <cstddef>
#include <string_view>

#include "convert/compose/quoted_block.h"
#include "format/database_layout.h"

namespace quillet::convert {

// The room composeLineRecord needs for a line of lineLength characters: the texts never hold
// more characters than the line, each field adds its index word, and the copies store whole
// blocks of up to 16 bytes.
constexpr std::size_t lineRecordBound(std::size_t lineLength) {
  return format::kRecordMarkerSize + 2 * format::kMaxFields + lineLength + 2 + 16;
}

// Writes the record body that holds the first fieldCount (at most kMaxFields) fields of line
// into out (room for lineRecordBound(line.size()) bytes) and gives its size. line is a line
// without its line end and without any zero byte. Field j is the line's field j as walking the
// line with takeField gives it, quotes un-doubled; once the line's last field is taken, the
// remaining ones are empty. The line is only read: each text goes straight from the line to the
// record as its end is searched for, so that no terminator is looked for and nothing is moved.
// Blocks without quotes are packed whole where how is QuotedBlocks::kCompressed (one this
// processor runs); each way writes the same bytes.
std::size_t composeLineRecord(std::string_view line, std::size_t fieldCount, char* out,
                              QuotedBlocks how = fastestQuotedBlocks());

}  // namespace quillet::convert

#endif
