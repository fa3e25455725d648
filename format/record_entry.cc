#include "format/record_entry.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "format/byte_order.h"

namespace quillet::format {

bool setUniqueId(std::span<RecordEntry> entries, std::size_t position, std::uint32_t id) {
  if (position >= entries.size() || id > kMaxUniqueId) return false;
  std::uint8_t* bytes = entries[position].uniqueId;
  bytes[0] = static_cast<std::uint8_t>(id >> 16);
  bytes[1] = static_cast<std::uint8_t>(id >> 8);
  bytes[2] = static_cast<std::uint8_t>(id);
  return true;
}

bool writeRecordList(std::span<const RecordEntry> entries, std::size_t dataRecordCount,
                     platform::BufferedWriter& out) {
  if (dataRecordCount > entries.size() || entries.size() - dataRecordCount < kSpecialRecordCount) {
    return false;
  }
  // The entries go out 4 KiB at a time: one write of 8 bytes per entry cost more than laying
  // the entries down.
  constexpr std::size_t kChunkEntries = 512;
  std::array<unsigned char, kChunkEntries * kEntrySize> chunk;  // n below is at most kChunkEntries
  const std::size_t count = dataRecordCount + kSpecialRecordCount;
  // The layer's converter is the identity or a byte reversal: asked once which, not called for
  // each entry.
  const bool reversed = convert32(0x01020304u) != 0x01020304u;
  for (std::size_t first = 0; first < count; first += kChunkEntries) {
    const std::size_t n = std::min(kChunkEntries, count - first);
    for (std::size_t i = 0; i < n; ++i) {
      unsigned char* bytes = chunk.data() + i * kEntrySize;
      std::memcpy(bytes, &entries[first + i], kEntrySize);
      std::uint32_t offset = entries[first + i].offset;
      if (reversed) {
        offset = (offset >> 24) | ((offset >> 8) & 0x0000FF00u) | ((offset << 8) & 0x00FF0000u) |
                 (offset << 24);
      }
      std::memcpy(bytes + kEntryOffsetAt, &offset, sizeof offset);
    }
    if (!out.write(chunk.data(), n * kEntrySize)) return false;
  }
  return true;
}

}  // namespace quillet::format
