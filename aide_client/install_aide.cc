/*
 * Calls the install aide's exports through the one library that an InstallAide holds. load fills
 * the holder, and each call then looks its export up again by name, so no function pointer is kept
 * that could outlive unload.
 */
#include "aide_client/install_aide.h"

#include <utility>

#include "api/quillet.h"

namespace quillet::aide_client {
namespace {

// The aide's exports use the platform's standard calling convention, as the library's do.
using GetPathFunction = std::int32_t(QLT_CALL*)(std::int32_t, char*, std::int32_t*);
using GetUserCountFunction = std::int32_t(QLT_CALL*)();
using GetUserFunction = std::int32_t(QLT_CALL*)(std::int32_t, char*, std::int32_t*);
using InstallFileFunction = std::int32_t(QLT_CALL*)(const char*, const char*);
using RemoveInstallFileFunction = std::int32_t(QLT_CALL*)(const char*, const char*);

constexpr std::int32_t kMissingExport = -1;

// F has to be named by the caller, as nothing in the arguments tells it, while Args follow from
// the call. A -1 that the aide itself returns looks the same to the caller as a missing export.
template <typename F, typename... Args>
std::int32_t callOrMissing(const platform::Library& library, const char* name, Args... args) {
  const F function = library.function<F>(name);
  return function == nullptr ? kMissingExport : function(args...);
}

}  // namespace

InstallAide InstallAide::load(const char* path, platform::Library::Failure* failure) {
  return InstallAide(platform::Library::load(path, failure));
}

// Does not go through callOrMissing: the empty optional keeps a missing PltGetPath apart from a
// negative result of the aide, which the lookup reports differently.
std::optional<std::int32_t> InstallAide::getPath(std::int32_t kind, char* buffer,
                                                 std::int32_t* size) const {
  const GetPathFunction function = library_.function<GetPathFunction>("PltGetPath");
  if (function == nullptr) return std::nullopt;
  return function(kind, buffer, size);
}

std::int32_t InstallAide::userCount() const {
  return callOrMissing<GetUserCountFunction>(library_, "PltGetUserCount");
}

std::int32_t InstallAide::user(std::int32_t index, char* buffer, std::int32_t* size) const {
  return callOrMissing<GetUserFunction>(library_, "PltGetUser", index, buffer, size);
}

std::int32_t InstallAide::installFile(const char* user, const char* path) const {
  return callOrMissing<InstallFileFunction>(library_, "PltInstallFile", user, path);
}

std::int32_t InstallAide::removeInstallFile(const char* first, const char* second) const {
  return callOrMissing<RemoveInstallFileFunction>(library_, "PltRemoveInstallFile", first, second);
}

}  // namespace quillet::aide_client
