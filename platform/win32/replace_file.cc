#include "platform/replace_file.h"

#include <windows.h>

namespace quillet::platform {

std::optional<std::string> replaceableTarget(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::string(path);
  // Read-only files and folders are refused by their attributes, as an open for writing
  // refuses them, even where the system would let this user write them anyway.
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return std::nullopt;
  // The same access and sharing as the truncating open the file would otherwise get, without
  // its truncation: a file that another program holds fails here.
  HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::nullopt;
  CloseHandle(f);
  return std::string(path);
}

bool replaceFile(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace quillet::platform
