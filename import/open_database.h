#ifndef QUILLET_IMPORT_OPEN_DATABASE_H
#define QUILLET_IMPORT_OPEN_DATABASE_H

#include <cstdint>

#include "api/quillet.h"

namespace quillet::import {

// Opens the database file at path as the one database open for reading, closing any other
// first, and fills header. Gives 0 or a QLT_OPEN_ code. On failure the header is untouched and
// nothing is left open; only QLT_OPEN_BYTE_ORDER leaves an open database as it was.
std::int32_t openDatabase(const char* path, ImportHeader& header);

// Closes the open database, if any, and ends any iteration.
void closeDatabase();

}  // namespace quillet::import

#endif
