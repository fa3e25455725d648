#include "import/open_database.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <span>

#include "format/byte_order.h"
#include "format/database_layout.h"
#include "format/four_char_code.h"
#include "import/find_entry.h"
#include "import/header_fillers.h"
#include "import/import_state.h"

namespace quillet::import {
namespace {

using format::RecordCategory;

std::int32_t failClosed(std::int32_t code) {
  emptyImportState();
  return code;
}

// Reads the record list of count entries from its place after the header.
bool loadRecordList(std::uint16_t count) {
  ImportState& state = importState;
  if (!state.file.seek(format::kRecordListAt)) return false;
  const auto take = [&](std::size_t i, const char* entry) __attribute__((always_inline)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(entry);
    state.entries[i].offset = format::loadFile32(bytes + format::kEntryOffsetAt);
    state.entries[i].attributes = bytes[format::kEntryAttributesAt];
  };
  // The entries the reader's buffer holds whole are taken from there, a buffer's worth at a
  // time; one that runs past it is read.
  std::array<char, format::kEntrySize> raw;  // each read asks for raw.size(), whatever the file
  for (std::size_t i = 0; i < count;) {
    const std::span<const char> held = state.file.buffered();
    const std::size_t whole = std::min<std::size_t>(held.size() / raw.size(), count - i);
    if (whole == 0) {
      if (state.file.read(raw) != raw.size()) return false;
      take(i++, raw.data());
      continue;
    }
    for (std::size_t k = 0; k < whole; ++k) take(i + k, held.data() + k * raw.size());
    state.file.skip(whole * raw.size());
    i += whole;
  }
  return true;
}

// At most kNameSize (32) characters go into the 33 bytes of databaseName, so its NUL stays.
void fillName(ImportHeader& header, const unsigned char* name) {
  std::memset(header.databaseName, 0, sizeof header.databaseName);
  for (std::size_t i = 0; i < format::kNameSize && name[i] != 0; ++i) {
    header.databaseName[i] = static_cast<char>(name[i]);
  }
}

}  // namespace

std::int32_t openDatabase(const char* path, ImportHeader& header) {
  if (!format::probeByteOrder()) return QLT_OPEN_BYTE_ORDER;
  emptyImportState();
  ImportState& state = importState;

  if (path == nullptr) return QLT_OPEN_FILE;
  state.file = platform::BufferedReader(platform::File::openRead(path));
  if (!state.file.isOpen()) return failClosed(QLT_OPEN_FILE);

  std::array<char, format::kHeaderReadSize> raw;  // read asks for raw.size(), whatever the file
  if (state.file.read(raw) != raw.size()) return failClosed(QLT_OPEN_SHORT);
  const auto* front = reinterpret_cast<const unsigned char*>(raw.data());
  if (format::loadFile32(front + format::kHeaderCreatorAt) !=
      format::fourCharCode(format::kQuilletCreator)) {
    return failClosed(QLT_OPEN_CREATOR);
  }
  const std::uint16_t count = format::loadFile16(front + format::kHeaderRecordCountAt);
  if (count == 0) return failClosed(QLT_OPEN_SHORT);

  state.entries.reset(new (std::nothrow) ImportEntry[count]);
  if (!state.entries) return failClosed(QLT_OPEN_NO_MEMORY);
  if (!loadRecordList(count)) return failClosed(QLT_OPEN_LIST);
  state.entryCount = count;

  state.labelsIndex = findEntry(RecordCategory::kFieldLabels, 0);
  fillLabels(header);
  state.firstDataIndex = findEntry(RecordCategory::kDataRecords, 0);
  state.preferencesIndex = findEntry(RecordCategory::kPreferences, 0);
  fillPreferences(header);
  state.typesIndex = findEntry(RecordCategory::kDataType, 0);
  fillTypes(header);
  state.lengthsIndex = findEntry(RecordCategory::kFieldLengths, 0);
  fillLengths(header);
  fillName(header, front + format::kHeaderNameAt);
  return 0;
}

void closeDatabase() { emptyImportState(); }

}  // namespace quillet::import
