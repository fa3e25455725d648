#ifndef QUILLET_PLATFORM_FOLDER_ENTRY_H
#define QUILLET_PLATFORM_FOLDER_ENTRY_H

namespace quillet::platform {

// What a name in a folder stands for, a link at its end taken as a link, never followed.
enum class EntryKind {
  missing,
  file,    // a regular file
  folder,  // a folder
  link,    // a symbolic link (a reparse point on Windows: a link or junction)
  other,   // anything else, or what the system would not tell
};

EntryKind entryKind(const char* path);

// Creates a folder; false when it could not be created (an existing one included).
bool createFolder(const char* path);

// Gives the file at from the name to in one step, replacing the entry of that name (a link
// there is replaced itself; what it names is left alone). False when the system refuses.
bool renameReplacing(const char* from, const char* to);

}  // namespace quillet::platform

#endif
