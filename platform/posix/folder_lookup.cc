/*
 * Finds regular files by name without regard to case, in one folder or along PATH. The PATH search
 * asks findFileInFolder about each folder in turn and stops at the first hit, so the order of
 * folders outweighs an exact spelling in a later one.
 */
#include "platform/posix/folder_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/posix/same_ignoring_case.h"

namespace quillet::platform::posix {
namespace {

bool isRegularFile(const std::string& path) {
  // stat follows links, so a link to a regular file counts as one.
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// The absolute folders of the PATH variable, in order.
std::vector<std::string> pathFolders() {
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return folders;
  std::string_view rest(path);
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    // Without a colon, find gives npos and substr takes all that is left. "/usr/bin::bin:/opt"
    // yields /usr/bin and /opt.
    const std::string_view folder = rest.substr(0, colon);
    if (!folder.empty() && folder.front() == '/') folders.emplace_back(folder);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

}  // namespace

std::string findFileInFolder(const std::string& folder, std::string_view name) {
  // A slash would let the name reach outside the folder.
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  std::string exact = joined(folder, name);
  if (isRegularFile(exact)) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!sameIgnoringCase(entry->d_name, name)) continue;
    std::string candidate = joined(folder, entry->d_name);
    // A folder may match the name as well, so the listing goes on until a match is a regular file.
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

std::string findFileOnPath(std::string_view name) {
  for (const std::string& folder : pathFolders()) {
    std::string found = findFileInFolder(folder, name);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace quillet::platform::posix
