/*
 * Looks the name up with posix::findFileOnPath and copies the path found into the caller's buffer.
 */
#include "platform/search_path.h"

#include <cstring>
#include <string>

#include "platform/posix/folder_lookup.h"

namespace quillet::platform {
namespace {

std::optional<std::size_t> stored(const std::string& path, std::span<char> into) {
  // A path of 9 characters needs 10 bytes, as its NUL is copied too, though the length given
  // leaves it out.
  if (path.size() + 1 > into.size()) return std::nullopt;
  std::memcpy(into.data(), path.c_str(), path.size() + 1);
  return path.size();
}

}  // namespace

std::optional<std::size_t> searchExecutablePath(const char* fileName, std::span<char> into) {
  const std::string found = posix::findFileOnPath(fileName);
  if (found.empty()) return std::nullopt;
  return stored(found, into);
}

}  // namespace quillet::platform
