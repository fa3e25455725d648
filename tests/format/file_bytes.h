#ifndef QUILLET_TESTS_FORMAT_FILE_BYTES_H
#define QUILLET_TESTS_FORMAT_FILE_BYTES_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/buffered_file.h"
#include "tests/support/scratch_dir.h"

namespace quillet::test {

// Expected file content, built byte by byte with explicit shifts, most significant byte first.
class Bytes {
 public:
  Bytes& byte(unsigned value) {
    bytes_ += static_cast<char>(value & 0xFF);
    return *this;
  }
  Bytes& raw(std::initializer_list<unsigned> values) {
    for (const unsigned v : values) byte(v);
    return *this;
  }
  Bytes& be16(std::uint32_t value) { return byte(value >> 8).byte(value); }
  Bytes& be24(std::uint32_t value) { return byte(value >> 16).byte(value >> 8).byte(value); }
  Bytes& be32(std::uint32_t value) {
    return byte(value >> 24).byte(value >> 16).byte(value >> 8).byte(value);
  }
  Bytes& text(std::string_view s) {
    bytes_.append(s);
    return *this;
  }
  Bytes& zeros(std::size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  Bytes& append(const Bytes& other) {
    bytes_ += other.bytes_;
    return *this;
  }

  const std::string& str() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
};

// The value of the big-endian number of width bytes at offset of a written file.
inline std::uint32_t bigEndianAt(const std::string& file, std::size_t offset, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    value = (value << 8) | static_cast<unsigned char>(file.at(offset + i));
  }
  return value;
}

// Runs write on a writer to a fresh file, expects it and the close to succeed, and gives the
// file's bytes.
inline std::string writtenBy(const std::function<bool(platform::BufferedWriter&)>& write) {
  ScratchDir dir;
  const std::string path = dir.path("out.pdb");
  platform::BufferedWriter out(platform::File::create(path.c_str()));
  EXPECT_TRUE(out.isOpen());
  EXPECT_TRUE(write(out));
  EXPECT_TRUE(out.close());
  return readFile(path);
}

}  // namespace quillet::test

#endif
