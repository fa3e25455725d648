/*
 * Implements File over a Win32 handle kept as an integer, with kClosed standing for none. The
 * opening functions here differ in access, sharing and treatment of an existing file, and each
 * ends in fromSystem, which turns a failed open into a default File. Reads, writes and seeks share
 * the handle's one position. Failures show only in the return value; the reason stays in the
 * thread's last error, so lastFailureText and lastFailureWasNameTaken must be called before
 * another system call replaces it.
 */
#include "platform/file.h"

#include <windows.h>

#include <string>

#include "platform/win32/system_error_text.h"

namespace quillet::platform {
namespace {

HANDLE h(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// An opened name that is no file on a disk (a pipe, a console, a device) is refused before it is
// read: reading it could wait for ever.
HANDLE onlyDiskFile(HANDLE f) {
  if (f != INVALID_HANDLE_VALUE && GetFileType(f) != FILE_TYPE_DISK) {
    CloseHandle(f);
    // Set after CloseHandle, which could itself change the last error.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return f;
}

}  // namespace

File File::fromSystem(std::intptr_t handle) {
  return handle == reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE) ? File() : File(handle);
}

File File::openRead(const char* path) {
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return fromSystem(reinterpret_cast<std::intptr_t>(onlyDiskFile(f)));
}

File File::create(const char* path) {
  // An existing file is emptied; others may read it meanwhile but not write.
  HANDLE f = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return fromSystem(reinterpret_cast<std::intptr_t>(f));
}

File File::createNew(const char* path) {
  // CREATE_NEW fails if the name exists, which lastFailureWasNameTaken recognises.
  HANDLE f =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  return fromSystem(reinterpret_cast<std::intptr_t>(f));
}

File File::openExclusive(const char* path) {
  // Sharing nothing makes this fail while anyone else has the file open, and keeps others out
  // until it is closed.
  HANDLE f = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return fromSystem(reinterpret_cast<std::intptr_t>(onlyDiskFile(f)));
}

std::int64_t File::read(void* buffer, std::size_t size) {
  // The system counts in 32 bits, so one call reads at most 1 GiB. Callers must expect fewer bytes
  // than asked for, and 0 at the end of the file.
  DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(h(handle_), buffer, want, &got, nullptr)) return -1;
  return got;
}

bool File::write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // 2.5 GiB goes out as chunks of 1, 1 and 0.5 GiB.
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    // A success that wrote nothing counts as failure, or the loop would never end.
    if (!WriteFile(h(handle_), p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

bool File::seek(std::int64_t position) {
  if (position < 0) return false;
  LARGE_INTEGER to;
  to.QuadPart = position;
  return SetFilePointerEx(h(handle_), to, nullptr, FILE_BEGIN) != 0;
}

std::int64_t File::seekEnd() {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER end;
  if (!SetFilePointerEx(h(handle_), zero, &end, FILE_END)) return -1;
  return end.QuadPart;
}

// Leaves the position at the new end; a length beyond the present end makes the file longer.
bool File::truncate(std::int64_t length) { return seek(length) && SetEndOfFile(h(handle_)) != 0; }

bool File::sync() { return FlushFileBuffers(h(handle_)) != 0; }

bool File::close() {
  if (handle_ == kClosed) return true;
  HANDLE f = h(handle_);
  // Forgotten before the close, so a second call never closes the same handle value again, even if
  // this one fails.
  handle_ = kClosed;
  return CloseHandle(f) != 0;
}

bool removeFile(const char* path) { return DeleteFileA(path) != 0; }

bool lastFailureWasNameTaken() {
  const DWORD error = GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

std::string lastFailureText() {
  const DWORD error = GetLastError();
  const std::string words = systemErrorText(error);
  return words.empty() ? "error " + std::to_string(error) : words;
}

}  // namespace quillet::platform
