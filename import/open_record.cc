#include "import/open_record.h"

#include <array>
#include <cstring>
#include <span>

#include "format/database_layout.h"
#include "import/import_state.h"

namespace quillet::import {

bool openRecord(std::int32_t index) {
  ImportState& state = importState;
  if (!state.entries || index < 0 || index >= state.entryCount) return false;
  if (!state.file.seek(state.entries[index].offset)) return false;
  // Most markers stand in the reader's buffer with the byte after them: looked at there.
  constexpr std::size_t kMarker = format::kRecordMarkerSize;
  if (const std::span<const char> held = state.file.buffered(); held.size() > kMarker) {
    const bool sound = std::memcmp(held.data(), format::kRecordMarker.data(), kMarker) == 0;
    state.file.skip(sound ? kMarker + 1 : kMarker);
    return sound;
  }
  std::array<char, format::kRecordMarkerSize> marker;  // read asks for marker.size() bytes
  if (state.file.read(marker) != marker.size()) return false;
  if (std::memcmp(marker.data(), format::kRecordMarker.data(), marker.size()) != 0) return false;
  // The byte after the marker is the high half of field 0's index word; its value does not count.
  state.file.get();
  return true;
}

}  // namespace quillet::import
