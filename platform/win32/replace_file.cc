#include "platform/replace_file.h"

#include <windows.h>

namespace quillet::platform {

std::optional<std::string> replaceableTarget(const char* path) {
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return std::string(path);
  // The same access and sharing as the truncating open the file would otherwise get, without
  // its truncation: read-only files, folders and files another program holds all fail here.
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
