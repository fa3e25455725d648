// The record functions share one iteration: currentIndex is the data record returned last, or
// kNoIndex. A first-record call starts from kNoIndex before any check, a next-record call right
// after its own check for a current record, so after any failure the next-record calls give
// QLT_RECORD_NO_CURRENT until a first-record call succeeds.
#include <cstring>

#include "api/quillet.h"
#include "format/database_layout.h"
#include "import/find_entry.h"
#include "import/import_state.h"
#include "import/record_reading.h"

namespace {

using quillet::format::RecordCategory;
using quillet::import::importState;
using quillet::import::kNoIndex;

std::int32_t checkSlots(const RecordSlots* slots) {
  if (slots == nullptr) return QLT_RECORD_NULL;
  if (slots->slotCount < 1 || slots->slotCount > QLT_MAX_FIELDS) return QLT_RECORD_FIELD_COUNT;
  if (slots->slotSize < 1 || slots->slotSize > QLT_TEXT_WIDTH) return QLT_RECORD_SLOT_SIZE;
  return 0;
}

// A buffer below one byte has no room even for the first NUL: such a call writes nothing.
std::int32_t checkPacked(std::int32_t fieldCount, std::int32_t bufferSize, const char* buffer) {
  if (buffer == nullptr) return QLT_RECORD_NULL;
  if (fieldCount < 1 || fieldCount > QLT_MAX_FIELDS) return QLT_RECORD_FIELD_COUNT;
  if (bufferSize < 1) return QLT_RECORD_NO_ROOM;
  return 0;
}

void emptySlots(RecordSlots& slots) {
  for (std::int32_t i = 0; i < slots.slotCount; ++i) QLT_SLOT(&slots, i)[0] = '\0';
}

std::int32_t nextDataIndex(std::int32_t previous) {
  return quillet::import::findEntry(RecordCategory::kDataRecords, previous + 1);
}

}  // namespace

extern "C" {

int32_t QLT_CALL QltDllGetFirstRecord(RecordSlots* slots) {
  importState.currentIndex = kNoIndex;
  if (const std::int32_t bad = checkSlots(slots)) return bad;
  const std::int32_t index = importState.firstDataIndex;
  if (index == kNoIndex) return QLT_RECORD_NONE;
  // The reading empties the slots it does not fill.
  if (!quillet::import::readRecordIntoSlots(index, *slots)) return QLT_RECORD_DAMAGED;
  importState.currentIndex = index;
  return 0;
}

int32_t QLT_CALL QltDllGetNextRecord(RecordSlots* slots) {
  if (importState.currentIndex == kNoIndex) return QLT_RECORD_NO_CURRENT;
  const std::int32_t previous = importState.currentIndex;
  importState.currentIndex = kNoIndex;
  if (const std::int32_t bad = checkSlots(slots)) return bad;
  const std::int32_t index = nextDataIndex(previous);
  if (index == kNoIndex) {
    emptySlots(*slots);
    return QLT_RECORD_END;
  }
  if (!quillet::import::readRecordIntoSlots(index, *slots)) return QLT_RECORD_DAMAGED;
  importState.currentIndex = index;
  return 0;
}

int32_t QLT_CALL QltDllGetFirstRecordPacked(int32_t fieldCount, int32_t bufferSize, char* buffer) {
  importState.currentIndex = kNoIndex;
  if (const std::int32_t bad = checkPacked(fieldCount, bufferSize, buffer)) return bad;
  const std::int32_t index = importState.firstDataIndex;
  if (index == kNoIndex) return QLT_RECORD_NONE;
  if (!quillet::import::readRecordPacked(index, fieldCount, bufferSize, buffer)) {
    return QLT_RECORD_DAMAGED;
  }
  importState.currentIndex = index;
  return 0;
}

int32_t QLT_CALL QltDllGetNextRecordPacked(int32_t fieldCount, int32_t bufferSize, char* buffer) {
  if (importState.currentIndex == kNoIndex) return QLT_RECORD_NO_CURRENT;
  const std::int32_t previous = importState.currentIndex;
  importState.currentIndex = kNoIndex;
  if (const std::int32_t bad = checkPacked(fieldCount, bufferSize, buffer)) return bad;
  const std::int32_t index = nextDataIndex(previous);
  if (index == kNoIndex) return QLT_RECORD_END;
  if (!quillet::import::readRecordPacked(index, fieldCount, bufferSize, buffer)) {
    return QLT_RECORD_DAMAGED;
  }
  importState.currentIndex = index;
  return 0;
}

}  // extern "C"
