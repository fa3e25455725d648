#ifndef QUILLET_PLATFORM_MODULE_PATH_H
#define QUILLET_PLATFORM_MODULE_PATH_H

#include <string>

namespace quillet::platform {

// The full path of the module (program or shared library) whose code holds address, or an
// empty text when the system cannot tell. A library uses it to find its own folder.
std::string modulePathOf(const void* address);

}  // namespace quillet::platform

#endif
