#include "import/record_reading.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "import/field_reading.h"
#include "import/open_record.h"

namespace quillet::reader {
namespace {

// The longest text a packed field receives, with its NUL.
constexpr std::int32_t kPackedTextRoom = 1025;

}  // namespace

bool readRecordIntoSlots(std::int32_t index, RecordSlots& slots) {
  if (!openRecord(index)) return false;
  const auto size = static_cast<std::size_t>(slots.slotSize);
  for (std::int32_t i = 0; i < slots.slotCount; ++i) {
    if (readIndexByte() != i) break;
    readText(std::span<char>(QLT_SLOT(&slots, i), size));
  }
  return true;
}

bool readRecordPacked(std::int32_t index, std::int32_t fieldCount, std::int32_t bufferSize,
                      char* buffer) {
  if (!openRecord(index)) return false;
  std::int32_t at = 0;
  for (std::int32_t i = 0; i < fieldCount && at < bufferSize; ++i) {
    std::size_t length = 0;
    if (readIndexByte() == i) {
      const std::int32_t room = std::min(kPackedTextRoom, bufferSize - at);
      length = readText(std::span<char>(buffer + at, static_cast<std::size_t>(room)));
    } else {
      buffer[at] = '\0';
    }
    at += static_cast<std::int32_t>(length) + 1;
  }
  return true;
}

}  // namespace quillet::reader
