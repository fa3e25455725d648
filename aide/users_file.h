#ifndef QUILLET_AIDE_USERS_FILE_H
#define QUILLET_AIDE_USERS_FILE_H

#include <string>
#include <vector>

namespace instaide {

// The handheld users listed in users.txt in the aide's folder, in order: one name a line, line
// ends of either kind, blank lines skipped. None when the file is missing.
std::vector<std::string> readUsers();

// Whether user is one of the handheld users.
bool isUser(const std::string& user);

}  // namespace instaide

#endif
