#include "aide_client/queue_operation.h"
#include "api/last_error.h"
#include "api/quillet.h"

namespace {

using quillet::aide_client::InstallAide;
using quillet::aide_client::QueueResult;
using quillet::api::lastError;

// The operation's result; a failure leaves the operation's code in lastError, success leaves
// lastError as it was.
int32_t reported(const QueueResult& done) {
  if (done.result != 0) lastError = done.code;
  return done.result;
}

}  // namespace

extern "C" {

int32_t QLT_CALL QltDllInstallOneFile(const char* user, const char* path) {
  return reported(quillet::aide_client::runQueueOperation(
      [&](const InstallAide& aide) { return aide.installFile(user, path); }, QLT_INSTALL_FAILED));
}

int32_t QLT_CALL QltDllRemoveInstallFile(const char* first, const char* second) {
  return reported(quillet::aide_client::runQueueOperation(
      [&](const InstallAide& aide) { return aide.removeInstallFile(first, second); },
      QLT_REMOVE_FAILED));
}

}  // extern "C"
