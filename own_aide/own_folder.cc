/*
 * Locates the aide's folder from the address of one of its own functions.
 */
#include "own_aide/own_folder.h"

#include "own_aide/inst_aide.h"
#include "platform/module_path.h"
#include "platform/path_separator.h"

namespace instaide {

std::string ownFolder() {
  // An address inside the aide names the aide's module, not the program that loaded it.
  const std::string file =
      quillet::platform::modulePathOf(reinterpret_cast<const void*>(&PltGetUserCount));
  const std::size_t separator = file.rfind(quillet::platform::kPathSeparator);
  return separator == std::string::npos ? std::string() : file.substr(0, separator);
}

std::string inOwnFolder(const std::string& name) {
  const std::string folder = ownFolder();
  // Without this check an unknown folder would give "/users.txt", a path at the root.
  return folder.empty() ? std::string() : folder + quillet::platform::kPathSeparator + name;
}

}  // namespace instaide
