#ifndef QUILLET_TESTS_IMPORT_READ_BACK_H
#define QUILLET_TESTS_IMPORT_READ_BACK_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/import/database_files.h"

namespace quillet::test {

// A RecordSlots block with its slots, and guard bytes after them that no call may touch.
class SlotBlock {
 public:
  static constexpr std::size_t kGuard = 64;
  static constexpr char kFill = '\x5A';

  SlotBlock(std::int32_t slotCount, std::int32_t slotSize)
      : bytes_(sizeof(RecordSlots) +
                   static_cast<std::size_t>(slotCount) * static_cast<std::size_t>(slotSize) +
                   kGuard,
               kFill) {
    slots()->slotSize = slotSize;
    slots()->slotCount = slotCount;
  }

  RecordSlots* slots() { return reinterpret_cast<RecordSlots*>(bytes_.data()); }
  std::string slot(std::int32_t i) { return QLT_SLOT(slots(), i); }
  Fields cells() {
    Fields out;
    for (std::int32_t i = 0; i < slots()->slotCount; ++i) out.push_back(slot(i));
    return out;
  }
  // The raw bytes of slot i, to see what lies after its NUL.
  std::string raw(std::int32_t i) {
    return std::string(QLT_SLOT(slots(), i), static_cast<std::size_t>(slots()->slotSize));
  }
  void fill() {
    std::memset(bytes_.data() + sizeof(RecordSlots), kFill, bytes_.size() - sizeof(RecordSlots));
  }
  bool untouched() const {  // every slot byte still holds the fill
    return bytes_.find_first_not_of(kFill, sizeof(RecordSlots)) == std::string::npos;
  }
  bool guardIntact() const {
    return bytes_.find_first_not_of(kFill, bytes_.size() - kGuard) == std::string::npos;
  }

 private:
  std::string bytes_;
};

// A packed buffer of size bytes with guard bytes after it.
class PackedBlock {
 public:
  static constexpr std::size_t kGuard = 64;
  static constexpr char kFill = '\x5A';

  explicit PackedBlock(std::int32_t size)
      : size_(size), bytes_(static_cast<std::size_t>(size > 0 ? size : 0) + kGuard, kFill) {}

  char* data() { return bytes_.data(); }
  std::int32_t size() const { return size_; }
  // The texts a packed call wrote for fieldCount fields: each begins after the NUL of the one
  // before, until fieldCount texts or the end of the buffer.
  Fields cells(std::int32_t fieldCount) const {
    Fields out;
    std::size_t at = 0;
    for (std::int32_t i = 0; i < fieldCount && at < static_cast<std::size_t>(size_); ++i) {
      const std::size_t end = bytes_.find('\0', at);
      out.push_back(bytes_.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  std::string bytes(std::size_t n) const { return bytes_.substr(0, n); }
  bool untouched() const { return bytes_.find_first_not_of(kFill) == std::string::npos; }
  bool guardIntact() const {
    return bytes_.find_first_not_of(kFill, bytes_.size() - kGuard) == std::string::npos;
  }

 private:
  std::int32_t size_;
  std::string bytes_;
};

// Every data record of the open database, through the slot functions.
inline std::vector<Fields> readAllSlots(std::int32_t slotCount, std::int32_t slotSize = 1025) {
  std::vector<Fields> rows;
  SlotBlock block(slotCount, slotSize);
  std::int32_t status = QltDllGetFirstRecord(block.slots());
  for (; status == 0; status = QltDllGetNextRecord(block.slots())) {
    rows.push_back(block.cells());
    block.fill();
  }
  EXPECT_TRUE(block.guardIntact());
  EXPECT_TRUE(status == QLT_RECORD_END || (status == QLT_RECORD_NONE && rows.empty()))
      << "iteration ended with " << status;
  return rows;
}

// Every data record of the open database, through the packed functions.
inline std::vector<Fields> readAllPacked(std::int32_t fieldCount,
                                         std::int32_t bufferSize = 20 * 1025) {
  std::vector<Fields> rows;
  PackedBlock block(bufferSize);
  std::int32_t status = QltDllGetFirstRecordPacked(fieldCount, bufferSize, block.data());
  for (; status == 0; status = QltDllGetNextRecordPacked(fieldCount, bufferSize, block.data())) {
    rows.push_back(block.cells(fieldCount));
  }
  EXPECT_TRUE(block.guardIntact());
  EXPECT_TRUE(status == QLT_RECORD_END || (status == QLT_RECORD_NONE && rows.empty()))
      << "iteration ended with " << status;
  return rows;
}

}  // namespace quillet::test

#endif
