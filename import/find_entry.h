#ifndef QUILLET_IMPORT_FIND_ENTRY_H
#define QUILLET_IMPORT_FIND_ENTRY_H

#include <cstdint>

#include "format/database_layout.h"

namespace quillet::import {

// The index of the first entry at or after start whose category is category, or kNoIndex (also
// when no record list is loaded or start lies outside the list). Flag bits play no part.
std::int32_t findEntry(format::RecordCategory category, std::int32_t start);

}  // namespace quillet::import

#endif
