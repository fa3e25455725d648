#ifndef QUILLET_AIDE_CLIENT_QUEUE_OPERATION_H
#define QUILLET_AIDE_CLIENT_QUEUE_OPERATION_H

#include <cstdint>
#include <functional>

#include "aide_client/install_aide.h"

namespace quillet::aide_client {

// What one queue operation gave: the result the legacy exports return and the code they leave
// in the last-error cell (0 when they leave it as it was, on success).
struct QueueResult {
  std::int32_t result = 0;
  std::int32_t code = 0;
};

// Runs one queue operation of the aide found for the desktop folder: no aide gives
// QLT_INSTALL_NO_AIDE, a user count of 0 gives QLT_INSTALL_FAILED, a failing call gives
// callFailed with the aide's own code.
QueueResult runQueueOperation(const std::function<std::int32_t(const InstallAide&)>& call,
                              std::int32_t callFailed);

}  // namespace quillet::aide_client

#endif
