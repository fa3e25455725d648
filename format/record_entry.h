#ifndef QUILLET_FORMAT_RECORD_ENTRY_H
#define QUILLET_FORMAT_RECORD_ENTRY_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "format/database_layout.h"
#include "platform/buffered_file.h"

namespace quillet::format {

// One record-list entry in its file layout, except that the offset is held in host order until
// the entry is written. The unique ID stands in its three bytes, most significant first.
struct RecordEntry {
  std::uint32_t offset = 0;
  std::uint8_t attributes = 0;  // the category in the low four bits
  std::uint8_t uniqueId[kUniqueIdSize] = {};
};
static_assert(offsetof(RecordEntry, offset) == kEntryOffsetAt);
static_assert(offsetof(RecordEntry, attributes) == kEntryAttributesAt);
static_assert(offsetof(RecordEntry, uniqueId) == kEntryUniqueIdAt);
static_assert(sizeof(RecordEntry) == kEntrySize);

// Stores id into the unique-ID bytes of the entry at position. False, changing nothing, when
// position is outside entries or id does not fit 24 bits.
bool setUniqueId(std::span<RecordEntry> entries, std::size_t position, std::uint32_t id);

// Writes the first dataRecordCount + 4 entries, 8 bytes each, the offsets in file order. False
// when entries holds fewer (nothing is written then) or the writer does not take the bytes.
bool writeRecordList(std::span<const RecordEntry> entries, std::size_t dataRecordCount,
                     platform::BufferedWriter& out);

}  // namespace quillet::format

#endif
