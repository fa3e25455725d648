#ifndef QUILLET_PLATFORM_REPLACE_FILE_H
#define QUILLET_PLATFORM_REPLACE_FILE_H

#include <optional>
#include <string>

namespace quillet::platform {

// Replacing a file in one step, so that a reader never sees it half written and a failed writer
// never destroys it: write a new file beside it, then put the new file in its place.

// The path a finished file must be put at to replace the file at path: path itself when no file
// is there yet; the file a symbolic link names, on systems that have them, so that the link
// stays. Nothing when an existing file there could not be written by an ordinary open for
// writing (read-only, no plain file, held open by another program on Windows): it must then be
// left alone.
std::optional<std::string> replaceableTarget(const char* path);

// Puts the closed file at from in the place of to in one step, replacing a file there (whose
// permissions the new file takes where the system has them). False when the system refuses;
// both files then stay as they were.
bool replaceFile(const char* from, const char* to);

}  // namespace quillet::platform

#endif
