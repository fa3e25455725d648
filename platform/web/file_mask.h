#ifndef QUILLET_PLATFORM_WEB_FILE_MASK_H
#define QUILLET_PLATFORM_WEB_FILE_MASK_H

namespace quillet::platform {

// The module starts with a file-creation mask of 0777, under which every file the library
// makes (a database: 0666 less the mask) has no permission at all and cannot be read back. This
// sets the mask a POSIX process usually starts with, 022.
void useUsualFileMask();

}  // namespace quillet::platform

#endif
