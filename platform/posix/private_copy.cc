#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/temporary_file.h"

namespace quillet::platform {
namespace {

// The path that opens the file of descriptor f anew, when this system has one.
std::string descriptorPath(int f) {
  std::string path = "/proc/self/fd/" + std::to_string(f);
  return ::access(path.c_str(), F_OK) == 0 ? path : std::string();
}

}  // namespace

PrivateCopy createPrivateCopyBeside(std::string_view path) {
  PrivateCopy copy;
  std::string folder(folderOf(path));
  if (folder.empty()) folder = ".";
#ifdef O_TMPFILE
  if (newFileCreator() == nullptr) {
    const int f = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (f >= 0) {
      copy.file = File::fromSystem(f);
      copy.readPath = descriptorPath(f);
      if (!copy.readPath.empty()) return copy;
      copy.file.close();
    }
  }
#endif
  // A named file that loses its name as soon as its descriptor path can read it.
  PrivateCopy named = createNamedCopyBeside(path);
  if (!named.file.isOpen()) return named;
  const std::string reopened = descriptorPath(static_cast<int>(named.file.handle_));
  if (!reopened.empty() && ::unlink(named.namedPath.c_str()) == 0) {
    named.readPath = reopened;
    named.namedPath.clear();
  }
  return named;
}

HeldFile holdOwnFile(const std::string& path) {
  HeldFile held;
  const int f = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (f < 0) return held;
  held.file = File::fromSystem(f);
  struct stat info;
  if (::fstat(f, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    held.file.close();
    return held;
  }
  held.readPath = descriptorPath(f);
  if (held.readPath.empty()) held.readPath = path;
  return held;
}

}  // namespace quillet::platform
