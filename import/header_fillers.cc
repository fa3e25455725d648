#include "import/header_fillers.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "import/field_reading.h"
#include "import/import_state.h"
#include "import/open_record.h"

namespace quillet::import {
namespace {

template <std::size_t Width>
void emptySlots(char (&slots)[QLT_MAX_FIELDS][Width]) {
  for (char* slot : slots) slot[0] = '\0';
}

// Reads fields 0, 1, ... of the record at index while they come in order, field i into slot i,
// and gives how many were read. With positions, notes where each text starts.
template <std::size_t Width>
int readFieldsInOrder(std::int32_t index, char (&slots)[QLT_MAX_FIELDS][Width],
                      std::int64_t* positions = nullptr) {
  if (index == kNoIndex || !openRecord(index)) return 0;
  int count = 0;
  while (count < QLT_MAX_FIELDS && readIndexByte() == count) {
    if (positions != nullptr) positions[count] = importState.file.position();
    readText(std::span<char>(slots[count], Width));  // cut to Width - 1 characters and the NUL
    ++count;
  }
  return count;
}

}  // namespace

void fillLabels(ImportHeader& header) {
  header.labelCount = 0;
  emptySlots(header.fieldLabels);
  header.labelCount = readFieldsInOrder(importState.labelsIndex, header.fieldLabels);
}

void fillPreferences(ImportHeader& header) {
  header.infoText[0] = '\0';
  header.passwordDigest[0] = '\0';
  if (importState.preferencesIndex == kNoIndex || !openRecord(importState.preferencesIndex)) {
    return;
  }
  if (readIndexByte() != 0) return;
  readText(header.infoText);
  if (readIndexByte() != 1) return;
  readText(header.passwordDigest);
}

void fillTypes(ImportHeader& header) {
  emptySlots(header.fieldTypes);
  readFieldsInOrder(importState.typesIndex, header.fieldTypes,
                    importState.typeTextPositions.data());
}

void fillLengths(ImportHeader& header) {
  emptySlots(header.fieldLengths);
  readFieldsInOrder(importState.lengthsIndex, header.fieldLengths);
}

}  // namespace quillet::import
