/*
 * Works on the entries of one folder through its open descriptor, so names keep meaning entries of
 * that same folder even when its path is renamed or replaced meanwhile. Each object owns its
 * descriptor, and a move hands it over. A new file goes from createUnnamed to the caller, who
 * fills it, and then to place, which puts it under its final name in one rename.
 */
#include "platform/open_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/posix/held_stop_signals.h"
#include "platform/temporary_file.h"

namespace quillet::platform {

// The source is set to -1 so that its destructor does not close the descriptor now owned here.
OpenFolder::OpenFolder(OpenFolder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  // Without this test, a move onto itself would close the descriptor and then lose it.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenFolder::~OpenFolder() {
  if (fd_ >= 0) ::close(fd_);
}

OpenFolder OpenFolder::open(const std::string& path) {
  // A link at the end of path is followed here, unlike in child.
  return OpenFolder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool OpenFolder::isOpen() const { return fd_ >= 0; }

OpenFolder OpenFolder::child(std::string_view name, bool create) const {
  const std::string entry(name);
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int f = ::openat(fd_, entry.c_str(), kFlags);
  if (f < 0 && errno == ENOENT && create) {
    // EEXIST means that the entry appeared after the first open. The second open uses the same
    // flags, so it still refuses a link or anything that is no folder.
    if (::mkdirat(fd_, entry.c_str(), 0777) == 0 || errno == EEXIST) {
      f = ::openat(fd_, entry.c_str(), kFlags);
    }
  }
  return OpenFolder(f);
}

EntryKind OpenFolder::kindOf(std::string_view name) const {
  const std::string entry(name);
  struct stat info;
  if (::fstatat(fd_, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? EntryKind::missing : EntryKind::other;
  }
  if (S_ISLNK(info.st_mode)) return EntryKind::link;
  if (S_ISDIR(info.st_mode)) return EntryKind::folder;
  if (S_ISREG(info.st_mode)) return EntryKind::file;
  return EntryKind::other;
}

File OpenFolder::openRegular(std::string_view name) const {
  const std::string entry(name);
  const int f =
      ::openat(fd_, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (f < 0) return File();
  struct stat info;
  // O_NONBLOCK only kept the open from waiting on a FIFO; it is cleared once the file is known to
  // be regular.
  if (::fstat(f, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(f, F_SETFL, O_RDONLY) != 0) {
    ::close(f);
    return File();
  }
  return File::fromSystem(f);
}

File OpenFolder::createNew(std::string_view name) const {
  const std::string entry(name);
  return File::fromSystem(
      ::openat(fd_, entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

NamedFile OpenFolder::createUnnamed() const {
#ifdef O_TMPFILE
  const int f = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  // The empty name tells place that the file has yet to be linked into the folder.
  if (f >= 0) return NamedFile{File::fromSystem(f), {}};
#endif
  return createUnderTemporaryName([&](const std::string& name) { return createNew(name); });
}

bool OpenFolder::place(NamedFile& made, std::string_view name) const {
  const HeldStopSignals held;
  // linkat cannot replace an existing entry, so an unnamed file first gets a temporary name, and
  // the rename below then replaces the target. A name already taken leads to another attempt; any
  // other error ends them.
  if (made.name.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(made.file.handle_);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const std::string candidate = temporaryName();
      if (::linkat(AT_FDCWD, self.c_str(), fd_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        made.name = candidate;
        break;
      }
      if (errno != EEXIST) break;
    }
  }
  // Closing comes before the rename so that an error reported only at close keeps the file from
  // replacing the target. The file is closed whatever the outcome.
  const bool closed = made.file.close();
  if (made.name.empty()) return false;
  const std::string entry(name);
  if (closed && ::renameat(fd_, made.name.c_str(), fd_, entry.c_str()) == 0) return true;
  ::unlinkat(fd_, made.name.c_str(), 0);
  return false;
}

bool OpenFolder::remove(std::string_view name) const {
  const std::string entry(name);
  return ::unlinkat(fd_, entry.c_str(), 0) == 0;
}

bool OpenFolder::rename(std::string_view from, std::string_view to) const {
  const std::string a(from);
  const std::string b(to);
  return ::renameat(fd_, a.c_str(), fd_, b.c_str()) == 0;
}

}  // namespace quillet::platform
