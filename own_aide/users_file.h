#ifndef QUILLET_OWN_AIDE_USERS_FILE_H
#define QUILLET_OWN_AIDE_USERS_FILE_H

#include <string>
#include <vector>

namespace instaide {

// The handheld users listed in the users file at path, in order: one name a line, line ends of
// either kind, blanks and tabs around a name dropped, blank lines skipped. The file is read
// only when it is a regular file (not a link) of at most 1 MiB; none when it is missing or
// refused, and then *why (if given) says why.
std::vector<std::string> readUsersFile(const std::string& path, std::string* why = nullptr);

}  // namespace instaide

#endif
