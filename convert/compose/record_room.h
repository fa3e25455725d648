#ifndef QUILLET_CONVERT_COMPOSE_RECORD_ROOM_H
#define QUILLET_CONVERT_COMPOSE_RECORD_ROOM_H

#include <algorithm>
#include <cstddef>

#include "convert/compose/line_record.h"
#include "convert/scan/read_line.h"
#include "format/database_layout.h"
#include "scan64/byte_masks.h"

namespace quillet::convert {

// The most bytes either composer writes for any line the reader gives, so that one room of
// this size serves every data record of a conversion.
//
// composeLineRecord takes a line of at most kMaxLineLength characters: lineRecordBound of that.
//
// takeComposedLine walks the reader's buffer 64 bytes at a time and gives up only after the
// block that reaches kMaxLineLength, so a line past the cut has had up to ceil(kMaxLineLength /
// 64) whole blocks (20,608 bytes) copied as text before it is left to composeLineRecord. What
// it writes until then is the marker, one index word per field (at most kMaxFields; the words
// of ended fields are not written again) and those blocks' text, with runs copied 16 bytes at a
// time reaching up to 16 bytes past the last. Delimiters and dropped quotes are never copied,
// so no field count or quoting makes more.
inline constexpr std::size_t kBlockWalkLength = (kMaxLineLength + scan64::ByteBlock::kSize - 1) /
                                                scan64::ByteBlock::kSize * scan64::ByteBlock::kSize;
inline constexpr std::size_t kLineRecordRoom =
    std::max(lineRecordBound(kMaxLineLength),
             format::kRecordMarkerSize + 2 * format::kMaxFields + kBlockWalkLength + 16);

}  // namespace quillet::convert

#endif
