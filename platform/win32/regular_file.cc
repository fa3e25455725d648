/*
 * Opens a path only if it leads to a regular disk file, and reads the identity, size and times of
 * an open one. openRegular opens first and then questions the handle, so its checks hold for the
 * very file that will be read, even if the name is given to another meanwhile. identity and status
 * build the same pair of volume serial number and file index, so their results can be compared.
 */
#include <windows.h>

#include "platform/file.h"

namespace quillet::platform {

File File::openRegular(const char* path, bool refuseLink, std::string* why) {
  std::string reason;
  // With this flag a link is opened itself and not its target, which lets the attribute test below
  // see it.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (refuseLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, flags, nullptr);
  // Filled by the second test below; the link test relies on that call having succeeded.
  BY_HANDLE_FILE_INFORMATION info;
  if (f == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      reason = "it does not exist";
    } else {
      reason = "it cannot be opened (system error " + std::to_string(error) + ")";
    }
  } else if (GetFileType(f) != FILE_TYPE_DISK || !GetFileInformationByHandle(f, &info) ||
             (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = "it is not a regular file (a folder, device or pipe)";
  } else if (refuseLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    reason = "it is a link, which is not followed here";
  } else {
    return File(reinterpret_cast<std::intptr_t>(f));
  }
  // Only refusals get here. A handle that opened but failed a check is closed, as no File will own
  // it.
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  if (why != nullptr) *why = reason;
  return File();
}

std::optional<FileIdentity> File::identity() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle_ == kClosed || !GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle_), &info)) {
    return std::nullopt;
  }
  // Two 32-bit halves make the index: high 1 and low 2 give 0x100000002.
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::optional<FileStatus> File::status() const {
  const HANDLE f = reinterpret_cast<HANDLE>(handle_);
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO times;
  if (handle_ == kClosed || !GetFileInformationByHandle(f, &info)) return std::nullopt;
  // The change time is not in the first answer; where the system cannot give it, the
  // modification time stands for it.
  if (!GetFileInformationByHandleEx(f, FileBasicInfo, &times, sizeof times)) {
    // Only the two times read below are filled in; the rest of the structure stays unset.
    times.LastWriteTime.LowPart = info.ftLastWriteTime.dwLowDateTime;
    times.LastWriteTime.HighPart = static_cast<LONG>(info.ftLastWriteTime.dwHighDateTime);
    times.ChangeTime = times.LastWriteTime;
  }
  FileStatus status;
  status.identity = {info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  status.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                          info.nFileSizeLow);
  // Both times count steps of 100 nanoseconds since the start of 1601, so they compare with each
  // other but not directly with Unix times.
  status.modified = times.LastWriteTime.QuadPart;
  status.changed = times.ChangeTime.QuadPart;
  return status;
}

}  // namespace quillet::platform
