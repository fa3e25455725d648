#include "platform/replace_file.h"

#include <windows.h>

#include <utility>

#include "platform/temporary_file.h"

namespace quillet::platform {
namespace {

// True when the existing file at path (if any) could be written by an ordinary open.
bool replaceable(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  // Read-only files and folders are refused by their attributes, as an open for writing
  // refuses them, even where the system would let this user write them anyway.
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return false;
  // The same access and sharing as the truncating open the file would otherwise get, without
  // its truncation: a file that another program holds fails here.
  HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  CloseHandle(f);
  return true;
}

}  // namespace

bool FileReplacement::begin(const char* path) {
  abandon();
  if (!replaceable(path)) return false;
  TemporaryFile made = createTemporaryBeside(path);
  if (!made.file.isOpen()) return false;
  file_ = std::move(made.file);
  target_ = path;
  temporary_ = std::move(made.path);
  return true;
}

bool FileReplacement::commit() {
  if (!file_.isOpen() || !file_.sync() || !file_.close() ||
      !MoveFileExA(temporary_.c_str(), target_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return fail();
  }
  temporary_.clear();
  abandon();
  return true;
}

void FileReplacement::abandon() {
  file_.close();
  if (!temporary_.empty()) DeleteFileA(temporary_.c_str());
  temporary_.clear();
  target_.clear();
}

}  // namespace quillet::platform
