#include <span>

#include "api/quillet.h"
#include "import/field_reading.h"
#include "import/import_state.h"
#include "import/open_record.h"

using quillet::import::importState;

extern "C" {

// Reads the whole type text from the position noted when the database was opened. The DataType
// record's marker is checked anew on every call; the iteration is left alone, since every record
// read starts by moving to its record.
int32_t QLT_CALL QltDllGetOneFieldType(char* destination, int32_t size, int32_t fieldNumber) {
  if (destination == nullptr || size < 1) return QLT_TYPE_NO_ROOM;
  destination[0] = '\0';
  if (importState.typesIndex == quillet::import::kNoIndex) return QLT_TYPE_NONE;
  if (!quillet::import::openRecord(importState.typesIndex)) return QLT_TYPE_DAMAGED;
  if (fieldNumber < 1 || fieldNumber > QLT_MAX_FIELDS) return QLT_TYPE_BAD_FIELD;
  const std::int64_t position = importState.typeTextPositions[fieldNumber - 1];
  if (position == 0 || !importState.file.seek(position)) return 0;
  quillet::import::readText(std::span<char>(destination, static_cast<std::size_t>(size)));
  return 0;
}

}  // extern "C"
