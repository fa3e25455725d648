#ifndef QUILLET_TEXT_BYTE_SOURCE_H
#define QUILLET_TEXT_BYTE_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/file.h"

namespace quillet::text {

// The bytes of a source, read in pieces from a position, so that a file of any size can be
// read more than once without being held.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Moves to position, counted from the first byte; false when that cannot be done.
  virtual bool seek(std::int64_t position) = 0;
  // Reads up to into.size() bytes; gives the number read, 0 at the end, -1 when a read failed.
  virtual std::int64_t read(std::span<char> into) = 0;
  // What the system says of the file the bytes are read from; nothing when they are no file's.
  virtual std::optional<platform::FileStatus> status() const { return std::nullopt; }
};

// Bytes held in memory.
class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  bool seek(std::int64_t position) override;
  std::int64_t read(std::span<char> into) override;

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The bytes of an open file, read through the system.
class FileBytes : public ByteSource {
 public:
  explicit FileBytes(platform::File file) : file_(std::move(file)) {}
  bool isOpen() const { return file_.isOpen(); }
  bool seek(std::int64_t position) override { return file_.seek(position); }
  std::int64_t read(std::span<char> into) override { return file_.read(into.data(), into.size()); }
  std::optional<platform::FileStatus> status() const override { return file_.status(); }
  // Hands the open file over; these bytes are no longer read.
  platform::File release() { return std::move(file_); }

 private:
  platform::File file_;
};

}  // namespace quillet::text

#endif
