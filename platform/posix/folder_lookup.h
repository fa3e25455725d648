#ifndef QUILLET_PLATFORM_POSIX_FOLDER_LOOKUP_H
#define QUILLET_PLATFORM_POSIX_FOLDER_LOOKUP_H

#include <string>
#include <string_view>
#include <vector>

namespace quillet::platform::posix {

// The path of the regular file named `name` in folder, the name matched without regard to case
// as Windows matches it (a file of exactly that name wins), or an empty text when there is none.
std::string findFileInFolder(const std::string& folder, std::string_view name);

// The current folder, or an empty text when it cannot be told.
std::string currentFolder();

// The folders of the PATH variable, in order; empty entries are left out.
std::vector<std::string> pathFolders();

}  // namespace quillet::platform::posix

#endif
