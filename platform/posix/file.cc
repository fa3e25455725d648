#include "platform/file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillet::platform {
namespace {

int fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

File File::openRead(const char* path) {
  const int f = ::open(path, O_RDONLY | O_CLOEXEC);
  return f < 0 ? File() : File(f);
}

File File::create(const char* path) {
  const int f = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return f < 0 ? File() : File(f);
}

File File::createNew(const char* path) {
  const int f = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return f < 0 ? File() : File(f);
}

File File::openExclusive(const char* path) {
  const int f = ::open(path, O_RDWR | O_CLOEXEC);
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

bool File::close() {
  if (handle_ == kClosed) return true;
  const int f = fd(handle_);
  handle_ = kClosed;
  return ::close(f) == 0;
}

bool removeFile(const char* path) { return ::unlink(path) == 0; }

}  // namespace quillet::platform
