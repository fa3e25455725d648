#ifndef QUILLET_TEXT_TEXT_SOURCE_H
#define QUILLET_TEXT_TEXT_SOURCE_H

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace quillet::text {

// A text read in pieces from its start, and again from its start after each rewind, so that
// a source of any size is walked with a bounded amount of it held.
class TextSource {
 public:
  virtual ~TextSource() = default;
  // Starts over at the text's first byte.
  virtual void rewind() = 0;
  // The next piece of the text, never empty before its end; empty at the end, or once the
  // text cannot be read further. Valid until the next call.
  virtual std::string_view next() = 0;
};

// A text held in memory, given in pieces of at most pieceSize bytes.
class MemoryText : public TextSource {
 public:
  explicit MemoryText(std::string_view text, std::size_t pieceSize = static_cast<std::size_t>(-1))
      : text_(text), pieceSize_(std::max<std::size_t>(pieceSize, 1)) {}
  void rewind() override { at_ = 0; }
  std::string_view next() override {
    const std::string_view piece = text_.substr(at_, std::min(pieceSize_, text_.size() - at_));
    at_ += piece.size();
    return piece;
  }

 private:
  std::string_view text_;
  std::size_t pieceSize_;
  std::size_t at_ = 0;
};

}  // namespace quillet::text

#endif
