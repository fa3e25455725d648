/*
 * Tells what a path names and why it cannot be opened for reading, asking the system anew at each
 * call and keeping nothing open.
 */
#include "platform/path_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quillet::platform {

PathKind pathKind(const char* path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::not_found:
      return PathKind::missing;
    case std::filesystem::file_type::directory:
      return PathKind::folder;
    case std::filesystem::file_type::regular:
      return PathKind::regular;
    // Also reached when status fails for another reason than a missing path, such as denied
    // access.
    default:
      return PathKind::other;
  }
}

std::optional<std::string> readFailure(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return std::string(std::strerror(errno));
  std::fclose(file);
  return std::nullopt;
}

}  // namespace quillet::platform
