#include "aide_client/desktop_folder.h"

#include <cstring>

#include "platform/path_separator.h"
#include "platform/registry.h"
#include "platform/search_path.h"

namespace quillet::aide_client {
namespace {

using Cache = char[kFolderBufferSize];

Cache ownCoreFolder;
Cache desktopCoreFolder;
Cache libraryFolder;

bool filled(const Cache& cache) { return cache[0] != '\0'; }

// Fills cache from the "Path" value under key unless it holds a folder already. The value is
// read aside and kept only when a NUL ends it within what the registry gave.
bool readRegistryFolder(Cache& cache, const char* key) {
  if (filled(cache)) return true;
  char value[kFolderBufferSize];  // readUserValue stores at most sizeof value bytes, *size
  const std::optional<std::size_t> size = platform::readUserValue(key, kPathValue, value);
  if (!size) return false;
  const void* end = std::memchr(value, '\0', *size);
  if (end == nullptr) return false;
  // Up to and including the NUL: at most *size bytes, no more than the cache holds.
  std::memcpy(cache, value, static_cast<std::size_t>(static_cast<const char*>(end) - value) + 1);
  return filled(cache);
}

// Fills libraryFolder with the folder of the first "QUILLET.DLL" on the search path unless it
// holds one already.
bool searchLibraryFolder() {
  if (filled(libraryFolder)) return true;
  char found[kFolderBufferSize];  // refused by the search when the path and its NUL do not fit
  libraryFolder[0] = '\0';
  if (!platform::searchExecutablePath(kLibraryFile, found)) return false;
  char* separator = std::strrchr(found, platform::kPathSeparator);
  if (separator == nullptr) return false;
  *separator = '\0';
  std::memcpy(libraryFolder, found, static_cast<std::size_t>(separator - found) + 1);
  return filled(libraryFolder);
}

}  // namespace

std::string_view findDesktopFolder() {
  const bool own = readRegistryFolder(ownCoreFolder, kOwnCoreKey);
  const bool desktop = readRegistryFolder(desktopCoreFolder, kDesktopCoreKey);
  const bool library = searchLibraryFolder();
  if (own) return ownCoreFolder;
  if (desktop) return desktopCoreFolder;
  if (library) return libraryFolder;
  return {};
}

void forgetDesktopFolders() {
  ownCoreFolder[0] = '\0';
  desktopCoreFolder[0] = '\0';
  libraryFolder[0] = '\0';
}

}  // namespace quillet::aide_client
