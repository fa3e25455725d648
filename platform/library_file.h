#ifndef QUILLET_PLATFORM_LIBRARY_FILE_H
#define QUILLET_PLATFORM_LIBRARY_FILE_H

#include <optional>
#include <string>
#include <string_view>

namespace quillet::platform {

// The library takes file names and texts as 8-bit strings: on Windows in the ANSI code page
// (the library opens files through the system's 8-bit calls), elsewhere as the bytes given.
// These turn a program's UTF-8 into such strings.

enum class FileUse {
  kRead,   // the file exists
  kWrite,  // the file may not exist yet; its folder does
};

enum class FileNameFit {
  kFits,                    // path holds the name to hand the library
  kMissing,                 // the file (kRead) or its folder (kWrite) was not found
  kOutsideCodePage,         // an existing file or folder whose name has no 8-bit form
  kNewNameOutsideCodePage,  // kWrite: the file's own name has characters outside the code page
};

struct LibraryFile {
  FileNameFit fit = FileNameFit::kFits;
  std::string path;  // when it fits: the name under which the library reaches the file
};

// On Windows the path itself in the ANSI code page when every character has its own there (no
// substitutes, no look-alikes); else, for an existing file or folder, its short 8.3 name where
// the volume keeps one. A file to be written keeps its own name, so that name must fit; only
// its folder may be reached through a short name. Elsewhere the path passes unchanged.
LibraryFile libraryFile(std::string_view utf8Path, FileUse use);

// A text for the library (a user name) when each of its characters has a character of its own in
// the ANSI code page (no substitute, no look-alike), so that a name compares as the user wrote it;
// nothing when one has none. Unchanged elsewhere.
std::optional<std::string> exactLibraryText(std::string_view utf8);

// A text the system gave in the library's 8-bit form (an install aide's user name) in UTF-8: on
// Windows read in the ANSI code page, elsewhere unchanged.
std::string utf8OfLibraryText(std::string_view text);

// The ANSI code page's number on Windows, for messages; 0 elsewhere.
unsigned ansiCodePage();

}  // namespace quillet::platform

#endif
