/*
 * Looks at, makes and renames entries by path, one system call each; a link is reported as itself,
 * even when it leads nowhere.
 */
#include "platform/folder_entry.h"

#include <errno.h>
#include <stdio.h>
#include <sys/stat.h>

namespace quillet::platform {

EntryKind entryKind(const char* path) {
  struct stat info;
  // Only ENOENT proves absence; a denied look, for instance, gives other.
  if (::lstat(path, &info) != 0) return errno == ENOENT ? EntryKind::missing : EntryKind::other;
  if (S_ISLNK(info.st_mode)) return EntryKind::link;
  if (S_ISDIR(info.st_mode)) return EntryKind::folder;
  if (S_ISREG(info.st_mode)) return EntryKind::file;
  return EntryKind::other;
}

bool createFolder(const char* path) { return ::mkdir(path, 0777) == 0; }

bool renameReplacing(const char* from, const char* to) { return ::rename(from, to) == 0; }

}  // namespace quillet::platform
