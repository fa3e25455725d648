#ifndef QUILLET_PLATFORM_REPLACE_FILE_H
#define QUILLET_PLATFORM_REPLACE_FILE_H

#include <cstdint>
#include <string>

#include "platform/file.h"

namespace quillet::platform {

// Replacing a file in one step, so that a reader never sees it half written and a failed writer
// never destroys it: a new file is written beside it and put in its place once complete. Nothing
// else ever stands at the target's name: the older file, or the whole new one.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement() { abandon(); }

  // Makes the new file that is to replace the file at path, open for writing and open to this
  // user alone while it is written. The file replaced is path itself, or on systems with
  // symbolic links the file they lead to, so that the links stay; a link in a folder where
  // anyone may create files and the sticky bit is set is followed only when it belongs to this
  // user or to the folder's owner (anyone could have planted it). False, with nothing created,
  // when such a link is met, a link leads nowhere, an existing file there could not be written
  // by an ordinary open for writing (read-only, no plain file, held open by another program on
  // Windows), or nothing can be created beside it.
  bool begin(const char* path);

  // The new file. A writer may take it over while it writes and must give it back (closed, when
  // its writing failed) before commit.
  File& file() { return file_; }

  // Gives the new file its final permissions where the system has them (the replaced file's
  // read, write and execute bits, never its set-user, set-group or sticky bits; a new target
  // gets what any new file gets), writes it through to the disk, closes it and puts it in the
  // target's place. False when any step fails: the target is then as it was and the new file
  // is gone.
  bool commit();

  // Closes and removes the new file, if one is being written; the target stays as it was.
  void abandon();

 private:
  bool commitThroughPrivateFolder();
  bool fail() {
    abandon();
    return false;
  }

  File file_;
  File folder_;            // the target's folder, held open where the system allows
  std::string target_;     // where the new file goes
  std::string temporary_;  // the new file's name beside it; empty while the file has none
  std::uint64_t identity_[2] = {0, 0};  // the new file's device and file number, where known
};

}  // namespace quillet::platform

#endif
