#include "aide_client/aide_loader.h"
#include "aide_client/desktop_folder.h"
#include "api/last_error.h"
#include "api/quillet.h"

namespace {

using quillet::aide_client::InstallAide;
using quillet::api::lastError;

// Runs one queue operation of the aide (call) for an exported function: no aide gives -1, a
// user count of 0 gives -2, a failing call gives callFailed with the aide's code in lastError.
// Success leaves lastError as it was.
template <typename Call>
int32_t runQueueOperation(Call call, int32_t callFailed) {
  InstallAide aide =
      quillet::aide_client::loadInstallAide(quillet::aide_client::findDesktopFolder());
  if (!aide.isLoaded()) {
    lastError = QLT_INSTALL_NO_AIDE;
    return QLT_INSTALL_NO_AIDE;
  }
  if (aide.userCount() == 0) {
    aide.unload();
    lastError = QLT_INSTALL_FAILED;
    return QLT_INSTALL_FAILED;
  }
  const int32_t result = call(aide);
  aide.unload();
  if (result == 0) return 0;
  lastError = result;
  return callFailed;
}

}  // namespace

extern "C" {

int32_t QLT_CALL QltDllInstallOneFile(const char* user, const char* path) {
  return runQueueOperation([&](const InstallAide& aide) { return aide.installFile(user, path); },
                           QLT_INSTALL_FAILED);
}

int32_t QLT_CALL QltDllRemoveInstallFile(const char* first, const char* second) {
  return runQueueOperation(
      [&](const InstallAide& aide) { return aide.removeInstallFile(first, second); },
      QLT_REMOVE_FAILED);
}

}  // extern "C"
