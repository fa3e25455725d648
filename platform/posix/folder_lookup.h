#ifndef QUILLET_PLATFORM_POSIX_FOLDER_LOOKUP_H
#define QUILLET_PLATFORM_POSIX_FOLDER_LOOKUP_H

#include <string>
#include <string_view>

namespace quillet::platform::posix {

// The path of the regular file named `name` in folder, the name matched without regard to case
// as Windows matches it (a file of exactly that name wins), or an empty text when there is none.
std::string findFileInFolder(const std::string& folder, std::string_view name);

// The first file named `name`, as findFileInFolder finds it, in the absolute folders of the PATH
// variable, taken in order, or an empty text. Empty and relative entries are passed over: they
// stand for the current folder, and what lies there is no setting of the user's.
std::string findFileOnPath(std::string_view name);

}  // namespace quillet::platform::posix

#endif
