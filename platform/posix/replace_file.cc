#include "platform/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace quillet::platform {
namespace {

struct FreeText {
  void operator()(char* text) const { ::free(text); }
};

}  // namespace

std::optional<std::string> replaceableTarget(const char* path) {
  struct stat entry;
  if (::lstat(path, &entry) != 0) {
    if (errno == ENOENT) return std::string(path);
    return std::nullopt;
  }
  // A link, or a path through linked folders, is replaced at the file it ends at; a link that
  // names nothing is left alone, since where it would lead cannot be settled safely.
  const std::unique_ptr<char, FreeText> resolved(::realpath(path, nullptr));
  if (!resolved) return std::nullopt;
  struct stat file;
  if (::stat(resolved.get(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  const int f = ::open(resolved.get(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (f < 0) return std::nullopt;
  ::close(f);
  return std::string(resolved.get());
}

bool replaceFile(const char* from, const char* to) {
  struct stat old;
  if (::stat(to, &old) == 0) ::chmod(from, old.st_mode & 07777);
  return ::rename(from, to) == 0;
}

}  // namespace quillet::platform
