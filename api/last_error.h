#ifndef QUILLET_API_LAST_ERROR_H
#define QUILLET_API_LAST_ERROR_H

#include <cstdint>

namespace quillet::api {

// The process-wide last-error cell behind QltDllLastError. Only the operations that store a
// status write it; reading it never changes it.
extern std::int32_t lastError;

}  // namespace quillet::api

#endif
