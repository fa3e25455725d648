#ifndef QUILLET_TEXT_ASCII_WATCH_H
#define QUILLET_TEXT_ASCII_WATCH_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "text/byte_source.h"

namespace quillet::text {

// Whether every byte is below 0x80, eight at a time.
bool isAscii(std::string_view bytes);

// Another source's bytes, read through, noting whether any byte read was more than ASCII: a
// source judged by its start alone is thereby found to need a judgement of the whole.
class AsciiWatch : public ByteSource {
 public:
  explicit AsciiWatch(ByteSource& bytes) : bytes_(bytes) {}
  bool seek(std::int64_t position) override { return bytes_.seek(position); }
  std::int64_t read(std::span<char> into) override {
    const std::int64_t count = bytes_.read(into);
    if (count > 0 && watching_ && !nonAscii_) {
      nonAscii_ = !isAscii({into.data(), static_cast<std::size_t>(count)});
    }
    return count;
  }
  std::optional<platform::FileStatus> status() const override { return bytes_.status(); }
  bool sawNonAscii() const { return nonAscii_; }
  // Reads on pass through unwatched, once what they hold no longer counts.
  void stopWatching() { watching_ = false; }

 private:
  ByteSource& bytes_;
  bool nonAscii_ = false;
  bool watching_ = true;
};

}  // namespace quillet::text

#endif
