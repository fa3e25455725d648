#ifndef QUILLET_IMPORT_IMPORT_STATE_H
#define QUILLET_IMPORT_IMPORT_STATE_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "format/database_layout.h"
#include "platform/buffered_file.h"

namespace quillet::import {

inline constexpr std::int32_t kNoIndex = -1;

// One record-list entry as the reader keeps it: the body's offset in host order and the
// attribute byte. The unique ID plays no part in reading.
struct ImportEntry {
  std::uint32_t offset = 0;
  std::uint8_t attributes = 0;
};

// A long stretch of the file without a NUL, found while reading a text: the bytes from its start
// (the map's key) up to end hold no NUL; at end stands a NUL, or the end of the file.
struct TextRun {
  std::int64_t end = 0;
  bool toFileEnd = false;
};

// Only stretches at least this long are remembered, so that a sound file, whose texts are short,
// adds none, and a damaged one adds at most one per this many bytes.
inline constexpr std::int64_t kRememberedRunLength = 4096;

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
  // The long stretches without a NUL found so far, by their start. A text that starts within one
  // ends where it ends: records that share a long text (as the entries of a damaged list may)
  // cost one scan of it, not one each.
  std::map<std::int64_t, TextRun> textRuns;
};

extern ImportState importState;

// Closes the file, if one is open, and puts the state back to empty: no record list, every index
// (the current one included) kNoIndex, every type text position 0, no text runs.
void emptyImportState();

}  // namespace quillet::import

#endif
