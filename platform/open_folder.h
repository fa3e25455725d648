#ifndef QUILLET_PLATFORM_OPEN_FOLDER_H
#define QUILLET_PLATFORM_OPEN_FOLDER_H

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/folder_entry.h"
#include "platform/temporary_file.h"

namespace quillet::platform {

// A folder held open, its entries reached by name from it. On POSIX that goes through the
// folder's descriptor (openat, unlinkat, renameat): a folder that another user swaps for a link
// after it was opened changes nothing, since the name is never looked up again. On Windows the
// folder's path is kept and joined with each name. Names are single entries, never paths.
class OpenFolder {
 public:
  OpenFolder() = default;
  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  ~OpenFolder();

  // The folder at path, links on the way followed.
  static OpenFolder open(const std::string& path);

  bool isOpen() const;

  // The folder name inside this one, created first when missing and create is set; a link of
  // that name is refused, even one to a folder.
  OpenFolder child(std::string_view name, bool create) const;

  // What name stands for in this folder, a link taken as a link.
  EntryKind kindOf(std::string_view name) const;

  // The regular file name, open for reading, never through a link and never waiting on it.
  File openRegular(std::string_view name) const;

  // A new file name open for writing, to this user alone; fails when the name is taken, by a
  // link too (lastFailureWasNameTaken tells).
  File createNew(std::string_view name) const;

  // A new file in this folder, open for writing to this user alone, that takes a name only
  // with place: on POSIX it has none until then (where the file system allows), so a stop or a
  // kill while it is written leaves nothing. Closed when none could be made.
  // Its name is the temporary one it had to be given; empty while it has none.
  NamedFile createUnnamed() const;

  // Puts the written file in place of the entry name (a link there is replaced itself) and
  // closes it; false, with nothing left of the file, when the system refuses. A stop waits while
  // the file has a name that is not name.
  bool place(NamedFile& made, std::string_view name) const;

  // Removes the entry name (a link itself, never what it names); false when the system refuses.
  bool remove(std::string_view name) const;

  // Gives the entry from the name to, replacing what stands there (a link itself).
  bool rename(std::string_view from, std::string_view to) const;

 private:
#ifdef _WIN32
  std::string path_;
  std::string in(std::string_view name) const;
#else
  int fd_ = -1;
  explicit OpenFolder(int fd) : fd_(fd) {}
#endif
};

}  // namespace quillet::platform

#endif
