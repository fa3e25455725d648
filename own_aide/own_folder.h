#ifndef QUILLET_OWN_AIDE_OWN_FOLDER_H
#define QUILLET_OWN_AIDE_OWN_FOLDER_H

#include <string>

namespace instaide {

// The folder of the loaded aide's own file, as the system names it, without a separator at the
// end; empty when the system cannot tell.
std::string ownFolder();

// The path of name inside the aide's folder, joined with the system's separator.
std::string inOwnFolder(const std::string& name);

}  // namespace instaide

#endif
