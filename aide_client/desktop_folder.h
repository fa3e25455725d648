#ifndef QUILLET_AIDE_CLIENT_DESKTOP_FOLDER_H
#define QUILLET_AIDE_CLIENT_DESKTOP_FOLDER_H

#include <cstddef>
#include <string_view>

namespace quillet::aide_client {

// The registry keys under which the value "Path" may name the desktop folder, in the order
// they are asked, and the library file whose folder serves when neither does.
inline constexpr char kOwnCoreKey[] = "Software\\Corvane\\Quillet\\Core";
inline constexpr char kDesktopCoreKey[] = "Software\\U.S. Robotics\\Pilot Desktop\\Core";
inline constexpr char kPathValue[] = "Path";
inline constexpr char kLibraryFile[] = "QUILLET.DLL";

// Size of every folder buffer of the install aide access, its NUL included.
inline constexpr std::size_t kFolderBufferSize = 512;

// The folder of the desktop synchronisation software: the "Path" value under the library's own
// registry key, else the one under the desktop software's key, else the folder of the first
// "QUILLET.DLL" on the search path. All three are made on every call, in this order, each
// answered from its process-wide cache once that holds a folder, so later changes are not
// seen. A value or path that is not NUL-terminated, or does not fit its cache with its NUL,
// counts as absent. Empty when no folder is found.
std::string_view findDesktopFolder();

// Empties the three caches, as they are at load. For tests only: the library never calls it.
void forgetDesktopFolders();

}  // namespace quillet::aide_client

#endif
