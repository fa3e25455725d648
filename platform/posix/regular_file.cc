/*
 * Opens a path for reading only if it names a regular file, and reports the identity, size and
 * times of an open file. The checks ask the descriptor rather than the path, so they hold for the
 * very file opened, even if the path has since come to name another.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/file.h"

namespace quillet::platform {

File File::openRegular(const char* path, bool refuseLink, std::string* why) {
  std::string reason;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (refuseLink ? O_NOFOLLOW : 0);
  const int f = ::open(path, flags);
  struct stat info;
  if (f < 0) {
    // ENOTDIR means that an earlier part of the path is no folder, so nothing can exist below it.
    if (errno == ENOENT || errno == ENOTDIR) {
      reason = "it does not exist";
    } else if (errno == ELOOP && refuseLink) {
      reason = "it is a symbolic link, which is not followed here";
    } else {
      reason = std::string("it cannot be opened: ") + std::strerror(errno);
    }
  } else if (::fstat(f, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "it is not a regular file (a folder, device or FIFO)";
  } else if (::fcntl(f, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    reason = std::string("it cannot be read: ") + std::strerror(errno);
  } else {
    return File(f);
  }
  // The reason was worded before this close, which may change errno.
  if (f >= 0) ::close(f);
  if (why != nullptr) *why = reason;
  return File();
}

std::optional<FileIdentity> File::identity() const {
  struct stat info;
  if (handle_ == kClosed || ::fstat(static_cast<int>(handle_), &info) != 0) return std::nullopt;
  // Inode numbers are unique only within one file system, hence the device beside them.
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileStatus> File::status() const {
  struct stat info;
  if (handle_ == kClosed || ::fstat(static_cast<int>(handle_), &info) != 0) return std::nullopt;
  auto nanoseconds = [](const struct timespec& t) {
    // Widened before multiplying, so the product is formed in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  FileStatus status;
  status.identity = {static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino)};
  status.size = static_cast<std::int64_t>(info.st_size);
  status.modified = nanoseconds(info.st_mtim);
  // This time also moves when only permissions or links change, which leave the modified time
  // alone.
  status.changed = nanoseconds(info.st_ctim);
  return status;
}

}  // namespace quillet::platform
