#ifndef QUILLET_PLATFORM_SEARCH_PATH_H
#define QUILLET_PLATFORM_SEARCH_PATH_H

#include <cstddef>
#include <optional>
#include <span>

namespace quillet::platform {

// Looks for a file named fileName in the system's standard search order for programs and gives
// the length of its full path, stored NUL-terminated in `into`. Gives nothing when no such file
// is found or its path does not fit together with its NUL.
//
// On Windows this is SearchPath's order without a folder list or default extension. Elsewhere
// it is each absolute folder of PATH, never the current folder; names match without regard to
// case, as on Windows, so "QUILLET.DLL" finds a file named quillet.dll.
std::optional<std::size_t> searchExecutablePath(const char* fileName, std::span<char> into);

}  // namespace quillet::platform

#endif
