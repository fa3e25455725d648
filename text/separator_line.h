#ifndef QUILLET_TEXT_SEPARATOR_LINE_H
#define QUILLET_TEXT_SEPARATOR_LINE_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_source.h"

namespace quillet::text {

// A first line "sep=X", as spreadsheets write it to name the separator: X, and the line's
// bytes with its line end.
struct SeparatorLine {
  char separator = ',';
  std::size_t length = 0;
};

// The separator line at the start of text, or nothing when text starts otherwise.
std::optional<SeparatorLine> separatorLine(TextSource& text);

// A text without its first bytes: what the reader of rows sees once the separator line is
// dropped.
class TextAfter : public TextSource {
 public:
  TextAfter(TextSource& text, std::size_t skipped) : text_(text), skipped_(skipped) {}
  void rewind() override;
  std::string_view next() override;

 private:
  TextSource& text_;
  std::size_t skipped_;
  bool started_ = false;
};

}  // namespace quillet::text

#endif
