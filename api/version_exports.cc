/*
 * Answers version and last-error queries from shared variables; asking for the version clears the
 * last error, reading it does not.
 */
#include "api/last_error.h"
#include "api/quillet.h"

namespace quillet::api {
std::int32_t lastError = 0;
}

extern "C" {

int32_t Quillet_Dll_Version = QLT_VERSION;

int32_t QLT_CALL QltDllGetVersion(void) {
  quillet::api::lastError = 0;
  return Quillet_Dll_Version;
}

int32_t QLT_CALL QltDllLastError(void) { return quillet::api::lastError; }

}  // extern "C"
