#include "platform/search_path.h"

#include <windows.h>

namespace quillet::platform {

std::optional<std::size_t> searchExecutablePath(const char* fileName, std::span<char> into) {
  if (into.empty()) return std::nullopt;
  char* filePart = nullptr;
  const DWORD length = SearchPathA(nullptr, fileName, nullptr, static_cast<DWORD>(into.size()),
                                   into.data(), &filePart);
  // On success the length leaves out the NUL; a path that does not fit gives the size needed.
  if (length == 0 || length >= into.size()) return std::nullopt;
  return length;
}

}  // namespace quillet::platform
