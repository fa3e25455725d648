/*
 * Passes the legacy import calls on to the import module, which itself keeps track of the open
 * database, so closing takes no handle.
 */
#include "api/quillet.h"
#include "import/open_database.h"

extern "C" {

int32_t QLT_CALL QltDllImportOpen(const char* path, ImportHeader* header) {
  return quillet::import::openDatabase(path, *header);
}

int32_t QLT_CALL QltDllImportClose(void) {
  quillet::import::closeDatabase();
  return 0;
}

}  // extern "C"
