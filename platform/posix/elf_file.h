#ifndef QUILLET_PLATFORM_POSIX_ELF_FILE_H
#define QUILLET_PLATFORM_POSIX_ELF_FILE_H

#include <string>

namespace quillet::platform::posix {

// Why the file at path cannot be handed to the system's loader, in words; empty when it can: a
// regular ELF shared object of the same class, byte order and machine as this code, whose
// program headers and loadable segments lie within the file. The loader maps segments without
// looking at the file's length, and touching a page beyond the end kills the process.
std::string elfFileProblem(const std::string& path);

}  // namespace quillet::platform::posix

#endif
