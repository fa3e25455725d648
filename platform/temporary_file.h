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

// A new file made under a temporary name, and that name; a closed file and an empty name when
// none could be made.
struct NamedFile {
  File file;
  std::string name;
};

// Makes a new file with create(name), which gives the file made under a candidate name, trying
// another name only while the name is taken: the one loop over names that every creator of a
// temporary file shares.
template <typename Create>
NamedFile createUnderTemporaryName(Create&& create) {
  NamedFile made;
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    made.name = temporaryName();
    made.file = create(made.name);
    if (made.file.isOpen()) return made;
    if (!lastFailureWasNameTaken()) break;
  }
  made.name.clear();
  return made;
}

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

// The copy as it is where no descriptor path serves: a temporary file beside path that keeps its
// name, read by that name and removed by its holder. Closed when none could be made.
PrivateCopy createNamedCopyBeside(std::string_view path);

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
