#ifndef QUILLET_TEXT_DECODED_TEXT_H
#define QUILLET_TEXT_DECODED_TEXT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/character_set.h"
#include "text/byte_source.h"
#include "text/text_source.h"

namespace quillet::text {

// How a source's bytes become its text.
struct SourceCoding {
  const platform::CharacterSet* source = nullptr;   // the source's character set
  const platform::CharacterSet* textSet = nullptr;  // the set of text: the device's, or UTF-8
  std::size_t markLength = 0;                       // a byte-order mark's bytes, not text
  bool unconverted = false;  // the text is the source's own bytes, in the device's set
  bool assumed = false;      // too little of the text was outside ASCII to tell its set
  // The bytes are converted to UTF-8; otherwise they are the text as they are.
  bool decodes() const { return !unconverted && source != &platform::utf8Set(); }
};

// Text decoded from a piece of a source, in a buffer kept from piece to piece.
struct DecodedPiece {
  std::unique_ptr<char[]> data;
  std::size_t capacity = 0;
  std::size_t size = 0;
  // Room for bytes in all, what is held kept.
  void reserve(std::size_t bytes);
  void append(std::string_view bytes);
};

// A source's text, read from its bytes a piece at a time: the byte-order mark left out and, where
// the coding says so, each piece converted to UTF-8 by the system's converter. A character that
// the end of a read cuts in two (a multi-byte sequence, a UTF-16 surrogate pair, an odd byte) is
// kept back and converted with the bytes that follow it.
class DecodedText : public TextSource {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  DecodedText(ByteSource& bytes, const SourceCoding& coding, std::size_t pieceSize = kPieceSize);
  ~DecodedText() override;

  void rewind() override;
  std::string_view next() override;

  // What ended the text before the source's end, "what is wrong; what to do": a read that
  // failed, bytes that are no character of the source's set, or a set this system cannot
  // convert. Nothing while the text reads on.
  const std::optional<std::string>& problem() const { return problem_; }

 private:
  std::string_view stop(std::string problem);

  ByteSource& bytes_;
  SourceCoding coding_;
  std::unique_ptr<platform::Utf8Decoder> decoder_;  // opened once, when the text decodes
  std::size_t pieceSize_;
  std::string pending_;  // bytes read: held_ of them not converted yet, a character cut short
  std::size_t held_ = 0;
  std::int64_t pendingAt_ = 0;  // the source offset of pending_'s first byte
  std::string piece_;           // the bytes last read, when the text does not decode
  DecodedPiece decoded_;        // the piece last given, when it does
  std::size_t lineFeeds_ = 0;   // in the text given so far
  bool started_ = false;
  bool ended_ = false;
  std::optional<std::string> problem_;
};

}  // namespace quillet::text

#endif
