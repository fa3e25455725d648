#ifndef QUILLET_PLATFORM_BUFFERED_FILE_H
#define QUILLET_PLATFORM_BUFFERED_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "platform/file.h"
#include "platform/spare_buffers.h"

namespace quillet::platform {

// Reads a file through a buffer of its own: single bytes cost no system call and take no lock.
// Positions are 64-bit byte offsets from the start of the file. A seek elsewhere keeps what the
// buffer holds, so that coming back to it costs no read, and the first read there is small,
// growing with every further one: jumping about a file costs what is used, not a whole buffer
// each time. The file is taken to stay as it is while it is read: the end of the file, once
// met, is the end until seekAnew.
class BufferedReader {
 public:
  static constexpr std::size_t kBufferSize = kFileBufferSize;
  static constexpr std::size_t kFirstReadAfterSeek = 512;

  BufferedReader() = default;
  explicit BufferedReader(File file);

  bool isOpen() const { return file_.isOpen(); }

  // The next byte (0..255), or -1 at the end of the file or after a read error.
  int get() {
    if (next_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[next_++]);
  }

  // The bytes in the buffer that are not read yet, refilling it first when none are left; empty
  // at the end of the file or after a read error. Valid until the next call on this reader.
  // With skip, a caller scans and copies buffered bytes in bulk instead of one get() at a time.
  std::span<const char> buffered() {
    if (next_ == end_ && !refill()) return {};
    return {buffer_.get() + next_, end_ - next_};
  }

  // Counts the first count bytes of buffered() (at most its size) as read.
  void skip(std::size_t count) { next_ += count; }

  // Reads up to into.size() bytes; gives the number read (short only at the end or on error).
  // A read the buffer already holds (a record's marker, a list entry) is one inline copy.
  std::size_t read(std::span<char> into) {
    if (into.empty() || into.size() > end_ - next_) return readSpanning(into);
    std::memcpy(into.data(), buffer_.get() + next_, into.size());
    next_ += into.size();
    return into.size();
  }

  // Sets the position; the next read starts there. False only for a negative position or a
  // closed file: a position the system refuses shows as a failed read. A position within the
  // bytes the buffer holds costs no system call.
  bool seek(std::int64_t position) {
    // Most seeks of a reading land within what the buffer holds: those cost no call.
    if (position >= 0 && position >= heldStart_ &&
        position <= heldStart_ + static_cast<std::int64_t>(held_) && file_.isOpen()) {
      bufferStart_ = heldStart_;
      end_ = held_;
      next_ = static_cast<std::size_t>(position - heldStart_);
      return true;
    }
    return seekElsewhere(position);
  }

  // Sets the position as seek does, but drops what the buffer holds and where the file was seen
  // to end first, so that every byte from there on comes from the file as it is now.
  bool seekAnew(std::int64_t position);

  // The position of the next byte to be read.
  std::int64_t position() const { return bufferStart_ + static_cast<std::int64_t>(next_); }

  // True once a read of the system failed (not merely reached the end).
  bool failed() const { return failed_; }

  bool close() { return file_.close(); }

 private:
  bool refill();
  std::size_t readSpanning(std::span<char> into);
  bool seekElsewhere(std::int64_t position);

  File file_;
  FileBuffer buffer_;
  // The bytes being read are buffer_[next_, end_), at file position bufferStart_ + next_; after
  // a seek away from what the buffer holds, next_ == end_ == 0 and bufferStart_ is that position.
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  std::int64_t bufferStart_ = 0;
  // What the buffer holds: the file's bytes from heldStart_ on, held_ of them.
  std::int64_t heldStart_ = 0;
  std::size_t held_ = 0;
  std::int64_t systemPosition_ = 0;  // where the system's next read starts; -1 unknown
  std::int64_t endSeen_ = -1;        // where a read last met the end of the file; -1 none
  std::size_t readSize_ = kBufferSize;
  bool failed_ = false;
};

// Writes a file through a buffer of its own. Every operation reports whether its bytes reached
// the system; once one fails, every later one fails too, so a caller may check at the end.
class BufferedWriter {
 public:
  static constexpr std::size_t kBufferSize = kFileBufferSize;

  BufferedWriter() = default;
  explicit BufferedWriter(File file);

  bool isOpen() const { return file_.isOpen(); }

  // Bytes that fit the buffer are copied here without a call, since records are written a few
  // bytes at a time; the rest (and every case to check) goes through writeChecked, which fills
  // the buffer to its last byte first, so that the file gets whole blocks.
  bool write(std::span<const char> bytes) {
    if (failed_ || !file_.isOpen() || bytes.empty() || bytes.size() > kBufferSize - used_) {
      return writeChecked(bytes);
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return true;
  }
  bool write(const void* data, std::size_t size) {
    return write(std::span<const char>(static_cast<const char*>(data), size));
  }
  bool put(char byte) {
    if (failed_ || !buffer_) return false;
    if (used_ == kBufferSize && !flush()) return false;
    buffer_[used_++] = byte;
    return true;
  }

  // Room for up to size bytes after what the buffer holds, for a caller to make its bytes in
  // place instead of copying them in: nullptr when the buffer has less room left, or the writer
  // cannot write. Bytes made there count only once given to wrote.
  char* spare(std::size_t size) {
    if (failed_ || !file_.isOpen() || size > kBufferSize - used_) return nullptr;
    return buffer_.get() + used_;
  }
  // Counts the first count bytes of the room spare gave (at most its size) as written.
  void wrote(std::size_t count) { used_ += count; }

  // The position the next byte will be written at.
  std::int64_t position() const { return flushedEnd_ + static_cast<std::int64_t>(used_); }

  // Writes out the buffer, then moves to position.
  bool seek(std::int64_t position);

  bool flush();

  // Flushes and closes; false when any write, the flush or the close failed.
  bool close();

  // Flushes and hands the file over to the caller; a closed holder (the file closed) when any
  // write or the flush failed. The writer is closed afterwards.
  File release();

  bool failed() const { return failed_; }

 private:
  bool writeChecked(std::span<const char> bytes);

  File file_;
  FileBuffer buffer_;
  std::size_t used_ = 0;
  std::int64_t flushedEnd_ = 0;  // file position of buffer_[0]
  bool failed_ = false;
};

}  // namespace quillet::platform

#endif
