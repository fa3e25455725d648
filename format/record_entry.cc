#include "format/record_entry.h"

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
  for (std::size_t i = 0; i < dataRecordCount + kSpecialRecordCount; ++i) {
    std::array<unsigned char, kEntrySize> bytes;
    std::memcpy(bytes.data(), &entries[i], kEntrySize);
    storeFile32(&bytes[kEntryOffsetAt], entries[i].offset);
    if (!out.write(bytes.data(), bytes.size())) return false;
  }
  return true;
}

}  // namespace quillet::format
