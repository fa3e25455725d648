#ifndef QUILLET_AIDE_CLIENT_INSTALL_AIDE_H
#define QUILLET_AIDE_CLIENT_INSTALL_AIDE_H

#include <cstdint>
#include <optional>

#include "platform/library.h"

namespace quillet::aide_client {

// The desktop software's install aide, InstAide.dll, loaded for one operation and unloaded
// when the holder goes (or earlier, by unload). Each call looks its export up by name; a call
// whose export the aide lacks gives -1 without calling anything.
class InstallAide {
 public:
  InstallAide() = default;

  // Loads the aide from path (a bare name: the system's library search). The holder is empty
  // when the load fails, and *failure (if given) says why.
  static InstallAide load(const char* path, platform::Library::Failure* failure = nullptr);

  bool isLoaded() const { return library_.isLoaded(); }

  const platform::Library& library() const { return library_; }

  // PltGetPath(kind, buffer, size); nothing when the aide lacks PltGetPath.
  std::optional<std::int32_t> getPath(std::int32_t kind, char* buffer, std::int32_t* size) const;

  // PltGetUserCount(): the number of handheld users.
  std::int32_t userCount() const;

  // PltGetUser(index, buffer, size): positive when the name is in the buffer.
  std::int32_t user(std::int32_t index, char* buffer, std::int32_t* size) const;

  // PltInstallFile(user, path): 0 when queued, else the aide's failure code.
  std::int32_t installFile(const char* user, const char* path) const;

  // PltRemoveInstallFile(first, second): 0 when withdrawn, else the aide's failure code.
  std::int32_t removeInstallFile(const char* first, const char* second) const;

  void unload() { library_.unload(); }

 private:
  explicit InstallAide(platform::Library library) : library_(std::move(library)) {}
  platform::Library library_;
};

}  // namespace quillet::aide_client

#endif
