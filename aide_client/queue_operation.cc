/*
 * Loads the aide anew for each queue operation, makes one call through it and unloads it before
 * giving the result.
 */
#include "aide_client/queue_operation.h"

#include "aide_client/aide_loader.h"
#include "aide_client/desktop_folder.h"
#include "api/quillet.h"

namespace quillet::aide_client {

QueueResult runQueueOperation(const std::function<std::int32_t(const InstallAide&)>& call,
                              std::int32_t callFailed) {
  InstallAide aide = loadInstallAide(findDesktopFolder());
  if (!aide.isLoaded()) return {QLT_INSTALL_NO_AIDE, QLT_INSTALL_NO_AIDE};
  // Only exactly 0 stops here; a negative count still lets the call go ahead.
  if (aide.userCount() == 0) {
    aide.unload();
    return {QLT_INSTALL_FAILED, QLT_INSTALL_FAILED};
  }
  const std::int32_t result = call(aide);
  aide.unload();
  if (result == 0) return {};
  return {callFailed, result};
}

}  // namespace quillet::aide_client
