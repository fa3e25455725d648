#ifndef QUILLET_CONVERT_SCAN_QUOTE_PARITY_H
#define QUILLET_CONVERT_SCAN_QUOTE_PARITY_H

#include <cstdint>

namespace quillet::convert {

// The fields of a line, 64 bytes at a time, from the parity of its quotes: the quotes so far
// tell the bytes inside quoted fields, whose commas are no delimiters. That holds while the line
// keeps to the simple pattern, which the masks check: a quote that opens (not the second of a
// doubled quote) stands at a field's start, and a closing quote is followed by a delimiter,
// another quote or the line's end. Then each field is what walking the line with takeField
// gives, and a line that breaks the pattern is left to that walk.
class QuoteParity {
 public:
  // What one block of the line holds; bit k stands for byte k of the block.
  struct Block {
    std::uint64_t delimiters;  // delimiters outside quotes: the field boundaries
    // Quotes that are no part of a text: a field's opening and closing quotes, and the first of
    // each doubled quote.
    std::uint64_t dropped;
  };

  // The next block of the line: text has the bits of the line's bytes in it, commas and quotes
  // those of its delimiters and quotes (both within text).
  Block next(std::uint64_t text, std::uint64_t commas, std::uint64_t quotes) {
    return next(text, commas, quotes, prefixParity);
  }

  // next with the prefix parity taken by prefix(x), which gives bit k the parity of bits 0..k
  // of x: a processor's carry-less multiply does that in one instruction.
  template <typename PrefixParity>
  Block next(std::uint64_t text, std::uint64_t commas, std::uint64_t quotes,
             PrefixParity&& prefix) {
    if ((quotes | inside_ | closedBefore_) == 0) {
      // No quote open, none closed just before and none here: every comma is a delimiter.
      fieldStart_ = commas >> 63;
      return {commas, 0};
    }
    const std::uint64_t in = prefix(quotes) ^ inside_;
    const std::uint64_t opening = quotes & in;
    const std::uint64_t closing = quotes & ~in;
    const std::uint64_t hits = commas & ~in;
    const std::uint64_t afterClosing = closing << 1 | closedBefore_;
    const std::uint64_t afterDelimiter = hits << 1 | fieldStart_;
    broken_ |= opening & ~afterClosing & ~afterDelimiter;
    broken_ |= text & ~in & ~commas & ~quotes & afterClosing;
    inside_ = in >> 63 ? ~0ULL : 0;
    closedBefore_ = closing >> 63;
    fieldStart_ = hits >> 63;
    return {hits, closing | (opening & afterDelimiter)};
  }

  // True once a block broke the simple pattern.
  bool broken() const { return broken_ != 0; }

 private:
  // Bit k of the result is the parity of bits 0..k of x.
  static std::uint64_t prefixParity(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
  }

  std::uint64_t inside_ = 0;        // all ones while the block before ended inside quotes
  std::uint64_t closedBefore_ = 0;  // bit 0: the block before ended with a closing quote
  std::uint64_t fieldStart_ = 1;    // bit 0: the block before ended with a delimiter
  std::uint64_t broken_ = 0;        // bytes that break the simple pattern
};

}  // namespace quillet::convert

#endif
