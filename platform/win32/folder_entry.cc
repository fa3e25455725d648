/*
 * Tells what stands at a path, makes folders and renames entries, all by name and without keeping
 * a handle.
 */
#include "platform/folder_entry.h"

#include <windows.h>

namespace quillet::platform {

EntryKind entryKind(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Other errors, such as a denied access, do not show that the name is free, so they give
    // other.
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? EntryKind::missing
                                                                          : EntryKind::other;
  }
  // Tested before the folder bit, because a link to a folder carries both.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::folder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::other;
  return EntryKind::file;
}

bool createFolder(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

bool renameReplacing(const char* from, const char* to) {
  // Write-through makes the call return only once the move has reached the disk.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace quillet::platform
