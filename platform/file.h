#ifndef QUILLET_PLATFORM_FILE_H
#define QUILLET_PLATFORM_FILE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::platform {

struct PrivateCopy;
struct HeldFile;

// What tells one file from every other on the system: device and inode on POSIX, volume
// serial number and file ID on Windows. Two names with the same identity name the same file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What the system says of a file at one moment. A write to it changes its change time (and, as
// a rule, its modification time or size); another file put under its name has another identity.
struct FileStatus {
  FileIdentity identity;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // the last write, in the system's own units
  std::int64_t changed = 0;   // the last change of its data or attributes, in the system's units
  bool operator==(const FileStatus&) const = default;
};

// An open file of the operating system, closed when the holder goes. Reads and writes go
// straight to the system; callers buffer where they need to.
class File {
 public:
  File() = default;
  File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      other.handle_ = kClosed;
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { close(); }

  // Opens an existing regular file for reading, shared with other readers only: while it is
  // held, an exclusive open of the same file fails. A folder, FIFO or device is refused at once,
  // without waiting on it.
  static File openRead(const char* path);

  // Opens an existing regular file for reading and writing, shared with nobody: while it is
  // held, any other exclusive open of the same file fails, from this process or another. What
  // is not a regular file is refused at once, as by openRead.
  static File openExclusive(const char* path);

  // Opens an existing regular file for reading without ever waiting on it: a folder, FIFO or
  // device is refused (never left open), and with refuseLink so is a symbolic link (a reparse
  // point on Windows) at the end of path. When refused, *why (if given) says why in words.
  static File openRegular(const char* path, bool refuseLink, std::string* why = nullptr);

  // Creates a file for writing, or empties an existing one.
  static File create(const char* path);

  // Creates a new file for writing, shared with nobody while held (on POSIX: readable and
  // writable by its owner only); fails when the name is taken, by a symbolic link too.
  static File createNew(const char* path);

  bool isOpen() const { return handle_ != kClosed; }

  // Reads up to size bytes; gives the number read, 0 at the end of the file, -1 on error.
  std::int64_t read(void* buffer, std::size_t size);

  // Writes all size bytes, or reports failure. A write beyond the process's file-size limit
  // fails like any other instead of ending the process.
  bool write(const void* data, std::size_t size);

  // Writes what the file holds through to the disk; false when the system cannot confirm it.
  bool sync();

  // Sets the position, counted from the start of the file.
  bool seek(std::int64_t position);

  // Moves to the end of the file and gives that position (its size), or -1.
  std::int64_t seekEnd();

  // Cuts the file (or extends it with zeros) to length bytes; the position is left at length.
  bool truncate(std::int64_t length);

  // The identity of the open file; nothing when the system cannot tell.
  std::optional<FileIdentity> identity() const;

  // The open file's identity, size and times; nothing when the system cannot tell.
  std::optional<FileStatus> status() const;

  // Closes the file; false when the system reports that closing failed. Closing a closed
  // holder succeeds.
  bool close();

 private:
  friend class FileReplacement;
  friend class OpenFolder;
  friend PrivateCopy createPrivateCopyBeside(std::string_view path);
  friend HeldFile holdOwnFile(const std::string& path);
  static constexpr std::intptr_t kClosed = -1;
  explicit File(std::intptr_t handle) : handle_(handle) {}
  // The holder of a handle as an open call gave it: a closed holder for the call's failure value.
  static File fromSystem(std::intptr_t handle);
  std::intptr_t handle_ = kClosed;
};

// Deletes a file; false when it could not be deleted.
bool removeFile(const char* path);

// Of the last open or create of this thread that failed: whether the name was taken (by a file,
// a folder or a link), and the system's words for why it failed, for a message.
bool lastFailureWasNameTaken();
std::string lastFailureText();

}  // namespace quillet::platform

#endif
