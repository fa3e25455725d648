#ifndef QUILLET_PLATFORM_POSIX_FOLDER_LOOKUP_H
#define QUILLET_PLATFORM_POSIX_FOLDER_LOOKUP_H

#include <string>
#include <string_view>
#include <vector>

namespace quillet::platform::posix {

// The path of the regular file named `name` in folder, the name matched without regard to case
// as Windows matches it (a file of exactly that name wins), or an empty text when there is none.
std::string findFileInFolder(const std::string& folder, std::string_view name);

// The absolute folders of the PATH variable, in order. Empty and relative entries are left out:
// they stand for the current folder, and what lies there is no setting of the user's.
std::vector<std::string> pathFolders();

}  // namespace quillet::platform::posix

#endif
