#ifndef QUILLET_PLATFORM_PATH_CHECK_H
#define QUILLET_PLATFORM_PATH_CHECK_H

#include <optional>
#include <string>

namespace quillet::platform {

// What a path names, a link at its end followed.
enum class PathKind {
  missing,
  folder,
  regular,  // a regular file
  other,    // a device, pipe or socket, or what the system would not tell
};

PathKind pathKind(const char* path);

// Why the file cannot be opened for reading, in the C library's words (as "Permission denied");
// nothing when it can be. The file is closed again at once.
std::optional<std::string> readFailure(const char* path);

}  // namespace quillet::platform

#endif
