#ifndef QUILLET_PLATFORM_TEMPORARY_FILE_H
#define QUILLET_PLATFORM_TEMPORARY_FILE_H

#include <string>
#include <string_view>

#include "platform/file.h"

namespace quillet::platform {

// A new, empty file open for writing, and its path.
struct TemporaryFile {
  File file;
  std::string path;
};

// Creates a new file in the folder of path (the folder it names before its file name; the
// current folder when it names none), under a short name of its own that no file there has:
// "~q", four hex digits, ".tmp" (kept short for systems that limit a path's length). The file
// is closed (not open) when none could be created.
TemporaryFile createTemporaryBeside(std::string_view path);

// How createTemporaryBeside creates each candidate: File::createNew unless replaced. Tests put
// in a creator that fails, or one whose file refuses writes; gives the creator it replaces.
using NewFileCreator = File (*)(const char* path);
NewFileCreator setNewFileCreator(NewFileCreator creator);

}  // namespace quillet::platform

#endif
