#ifndef QUILLET_PLATFORM_TEMPORARY_FILE_H
#define QUILLET_PLATFORM_TEMPORARY_FILE_H

#include <string>
#include <string_view>

#include "platform/file.h"

namespace quillet::platform {

// Names for a new file written beside its target before it takes the target's place: "~q",
// twelve hex digits of 48 random bits, ".tmp". Each call gives another candidate; a creator
// tries another only while the name is taken (up to kTemporaryNameAttempts of them, which no
// one can all take beforehand), and stops at any other failure, whose cause the system's error
// then tells.
std::string temporaryName();
inline constexpr int kTemporaryNameAttempts = 32;

// The folder part of path: up to and including its last separator; empty when it names none
// (the current folder).
std::string_view folderOf(std::string_view path);

// How a named temporary file is created, given its whole path: the system's own way unless
// replaced. Tests put in a creator that fails, or one whose file refuses writes; setting one
// also makes a system that could write an unnamed file use a named one. Gives the creator it
// replaces (nullptr for the system's own way, which setting nullptr restores).
using NewFileCreator = File (*)(const char* path);
NewFileCreator setNewFileCreator(NewFileCreator creator);
NewFileCreator newFileCreator();

// A new, empty file open for writing under a temporary name in the folder of path, made by the
// creator above (File::createNew: open to this user alone, never through a link), and its path.
// The file is closed (not open) and the path empty when none could be created.
struct TemporaryFile {
  File file;
  std::string path;
};
TemporaryFile createTemporaryBeside(std::string_view path);

// A file that this process writes and then has read by name, in the folder of path, out of every
// other user's reach. On POSIX it has no name in the folder (made unnamed, or its name removed
// as soon as it is made), so no one can open, swap or replace it and a kill leaves nothing; it is
// read through readPath, /proc/self/fd/N, which opens this very file while file is held. Where
// the system offers no such path (Windows, no /proc) the file keeps its temporary name, made by
// createTemporaryBeside, as readPath and as namedPath, for the holder to remove. The file is
// closed and readPath empty when none could be created.
struct PrivateCopy {
  File file;
  std::string readPath;
  std::string namedPath;  // the name to remove when done; empty when the file has none
};
PrivateCopy createPrivateCopyBeside(std::string_view path);

// The file at path when it is a regular file of this user's own (never through a link), held
// open, and a path that reads this very file while it is held (POSIX: /proc/self/fd/N, else
// path itself): for reading back a file just written by name, where another user may have put
// something else at that name meanwhile. Closed when path names anything else.
struct HeldFile {
  File file;
  std::string readPath;
};
HeldFile holdOwnFile(const std::string& path);

}  // namespace quillet::platform

#endif
