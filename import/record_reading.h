#ifndef QUILLET_IMPORT_RECORD_READING_H
#define QUILLET_IMPORT_RECORD_READING_H

#include <cstdint>

#include "api/quillet.h"

namespace quillet::import {

// Both readers open the record of entry index and give false when its marker is not sound.

// Reads fields 0 .. slotCount - 1 into the slots while they come in order: the first field
// missing or out of order ends the reading, and the slots from there on are left
// empty. Each text is cut to slotSize - 1 characters. Every slot is empty when the marker is
// not sound.
bool readRecordIntoSlots(std::int32_t index, RecordSlots& slots);

// Writes fieldCount texts one after another into buffer (bufferSize >= 1 bytes), each at most
// 1024 characters and always with its NUL inside the buffer. A field whose index byte is not
// the expected one is an empty text, and that byte is not given back. Stops when the buffer is
// full; bytes after the last NUL written are left alone.
bool readRecordPacked(std::int32_t index, std::int32_t fieldCount, std::int32_t bufferSize,
                      char* buffer);

}  // namespace quillet::import

#endif
