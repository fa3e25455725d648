/*
 * Loads shared libraries from a file it picks itself instead of leaving the search to dlopen.
 * libraryFile turns a name or path into one file, elfFileProblem examines that file, and only then
 * does dlopen receive it. libraryIsLoaded picks its file by the same rules, so both answer for the
 * same one.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <string_view>

#include "platform/posix/elf_file.h"
#include "platform/posix/folder_lookup.h"

namespace quillet::platform {
namespace {

std::string programFolder() {
  // The kernel gives at most PATH_MAX - 1 bytes for /proc/self/exe; the length, not a NUL,
  // says where the path ends.
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string_view program(path, static_cast<std::size_t>(length));
  const std::size_t slash = program.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(program.substr(0, slash));
}

// The file that a load of pathOrName means, as Windows would pick it, or an empty text.
std::string libraryFile(const char* pathOrName) {
  const std::string_view given(pathOrName);
  const std::size_t slash = given.rfind('/');
  if (slash != std::string_view::npos) {
    // A slash at index 0 is the root folder itself, which substr(0, 0) would lose: "/a.so" gives
    // "/" and "a.so", while "lib/a.so" gives "lib" and "a.so".
    const std::string folder = slash == 0 ? std::string("/") : std::string(given.substr(0, slash));
    return posix::findFileInFolder(folder, given.substr(slash + 1));
  }
  std::string found = posix::findFileInFolder(programFolder(), given);
  return found.empty() ? posix::findFileOnPath(given) : found;
}

}  // namespace

Library Library::load(const char* pathOrName, Failure* failure) {
  Failure failed;
  const std::string file = libraryFile(pathOrName);
  if (file.empty()) {
    failed.fileMissing = true;
    failed.reason =
        std::string_view(pathOrName).find('/') == std::string_view::npos
            ? "no file of that name is in the program's folder or an absolute folder of PATH"
            : "no file of that name is there";
  } else if (failed.reason = posix::elfFileProblem(file); failed.reason.empty()) {
    // RTLD_NOW resolves every symbol at once, so an undefined function fails the load here rather
    // than at its first call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded
    // later.
    if (void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return Library(handle);
    const char* error = ::dlerror();
    failed.reason = error != nullptr ? error : "the system's loader refused it";
  }
  // Reached only on failure; a successful load leaves the caller's Failure untouched.
  if (failure != nullptr) *failure = failed;
  return Library();
}

std::string Library::file() const {
  link_map* map = nullptr;
  if (handle_ == nullptr || ::dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    return {};
  }
  return map->l_name;
}

void* Library::find(const char* name) const {
  return handle_ == nullptr ? nullptr : ::dlsym(handle_, name);
}

void Library::unload() {
  if (handle_ == nullptr) return;
  ::dlclose(handle_);
  // Makes a second unload do nothing and a later find return null.
  handle_ = nullptr;
}

bool libraryIsLoaded(const char* path) {
  const std::string file = libraryFile(path);
  if (file.empty()) return false;
  // RTLD_NOLOAD yields a handle only for a library already in the process. That handle adds a
  // reference, which the dlclose below gives back.
  void* handle = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

}  // namespace quillet::platform
