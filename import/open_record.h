#ifndef QUILLET_IMPORT_OPEN_RECORD_H
#define QUILLET_IMPORT_OPEN_RECORD_H

#include <cstdint>

namespace quillet::import {

// Moves the open file to the record of entry index and checks the marker its body starts with,
// then skips the byte after it, so the file stands at the first field's index byte. False, with
// nothing read past the marker, when the index names no entry, the position cannot be set, fewer
// than six bytes follow or they are not the marker.
bool openRecord(std::int32_t index);

}  // namespace quillet::import

#endif
