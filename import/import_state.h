#ifndef QUILLET_IMPORT_IMPORT_STATE_H
#define QUILLET_IMPORT_IMPORT_STATE_H

#include <array>
#include <cstdint>
#include <memory>

#include "format/database_layout.h"
#include "platform/buffered_file.h"

namespace quillet::reader {

inline constexpr std::int32_t kNoIndex = -1;

// One record-list entry as the reader keeps it: the body's offset in host order and the
// attribute byte. The unique ID plays no part in reading.
struct ImportEntry {
  std::uint32_t offset = 0;
  std::uint8_t attributes = 0;
};

// The one database open for reading in the process. Only the record list is held in memory;
// records are read anew from the file each time they are needed.
struct ImportState {
  platform::BufferedReader file;
  std::unique_ptr<ImportEntry[]> entries;
  std::int32_t entryCount = 0;  // 1..65535 while a database is open
  // The first entry of each special category in list order, and of the data records.
  std::int32_t labelsIndex = kNoIndex;
  std::int32_t firstDataIndex = kNoIndex;
  std::int32_t preferencesIndex = kNoIndex;
  std::int32_t typesIndex = kNoIndex;
  std::int32_t lengthsIndex = kNoIndex;
  // The data record returned last by the record functions.
  std::int32_t currentIndex = kNoIndex;
  // Where field i's text starts in the DataType record (just after its index byte); 0 for none.
  std::array<std::int64_t, format::kMaxFields> typeTextPositions{};
};

extern ImportState importState;

// Closes the file, if one is open, and puts the state back to empty: no record list, every index
// (the current one included) kNoIndex, every type text position 0.
void emptyImportState();

}  // namespace quillet::reader

#endif
