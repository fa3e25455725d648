#include "platform/file.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace quillet::platform {
namespace {

int fd(std::intptr_t handle) { return static_cast<int>(handle); }

// A write beyond the file-size limit raises SIGXFSZ, whose default action ends the process
// before its caller can clean up (cut an append back, remove a temporary file). The signal is
// held for this thread while the write runs and taken back when the write raised it, so the
// write merely fails with EFBIG.
class FileSizeSignalHold {
 public:
  FileSizeSignalHold() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &signal_, &saved_);
    pendingBefore_ = pending();
  }
  ~FileSizeSignalHold() {
    if (!pendingBefore_ && pending()) {
      const timespec now{};
      sigtimedwait(&signal_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  FileSizeSignalHold(const FileSizeSignalHold&) = delete;
  FileSizeSignalHold& operator=(const FileSizeSignalHold&) = delete;

 private:
  static bool pending() {
    sigset_t set;
    return sigpending(&set) == 0 && sigismember(&set, SIGXFSZ) == 1;
  }
  sigset_t signal_;
  sigset_t saved_;
  bool pendingBefore_ = false;
};

// Opens an existing regular file with flags, without ever waiting on it: O_NONBLOCK keeps a
// FIFO from waiting for a writer at the open, and anything but a regular file (a folder, a FIFO,
// a device that reads forever) is refused before it is read. The reads that follow block as
// usual.
int openRegularFile(const char* path, int flags) {
  const int f = ::open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (f < 0) return -1;
  struct stat file;
  if (::fstat(f, &file) != 0 || !S_ISREG(file.st_mode) || ::fcntl(f, F_SETFL, flags) != 0) {
    ::close(f);
    errno = EINVAL;
    return -1;
  }
  return f;
}

}  // namespace

File File::fromSystem(std::intptr_t handle) { return handle < 0 ? File() : File(handle); }

File File::openRead(const char* path) {
  const int f = openRegularFile(path, O_RDONLY);
  if (f < 0) return File();
  // Readers share the file, an exclusive open (openExclusive) does not: an append cannot
  // change or delete a file this process or another is reading. A file system without locks
  // is still read.
  if (::flock(f, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(f);
    return File();
  }
  return File(f);
}

File File::create(const char* path) {
  const int f = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fromSystem(f);
}

File File::createNew(const char* path) {
  const int f = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  return fromSystem(f);
}

File File::openExclusive(const char* path) {
  const int f = openRegularFile(path, O_RDWR);
  if (f < 0) return File();
  // flock locks belong to the open file description, so a second open of the same file fails
  // here even inside this process, as a Windows open without sharing does.
  if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
    ::close(f);
    return File();
  }
  return File(f);
}

std::int64_t File::read(void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd(handle_), buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool File::write(const void* data, std::size_t size) {
  const FileSizeSignalHold hold;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd(handle_), p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool File::seek(std::int64_t position) {
  return position >= 0 && ::lseek(fd(handle_), static_cast<off_t>(position), SEEK_SET) == position;
}

std::int64_t File::seekEnd() {
  const off_t end = ::lseek(fd(handle_), 0, SEEK_END);
  return end < 0 ? -1 : static_cast<std::int64_t>(end);
}

bool File::truncate(std::int64_t length) {
  return length >= 0 && ::ftruncate(fd(handle_), static_cast<off_t>(length)) == 0 && seek(length);
}

bool File::sync() {
  for (;;) {
    if (::fsync(fd(handle_)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool File::close() {
  if (handle_ == kClosed) return true;
  const int f = fd(handle_);
  handle_ = kClosed;
  return ::close(f) == 0;
}

bool removeFile(const char* path) { return ::unlink(path) == 0; }

bool lastFailureWasNameTaken() { return errno == EEXIST; }

std::string lastFailureText() { return std::strerror(errno); }

}  // namespace quillet::platform
