/*
 * Peeks at the first bytes of a text for a separator line, rewinding before and after so that the
 * text stays at its start, and reads a text with its first bytes left out.
 */
#include "text/separator_line.h"

namespace quillet::text {

std::optional<SeparatorLine> separatorLine(TextSource& text) {
  // "sep=X" and a line end fit any first piece but for the CR LF's last byte: read a few.
  std::string start;
  text.rewind();
  for (std::string_view piece = text.next(); !piece.empty() && start.size() < 8;
       piece = text.next()) {
    start += piece.substr(0, 8 - start.size());
  }
  text.rewind();
  if (start.size() < 6 || (start.compare(0, 4, "sep=") != 0 && start.compare(0, 4, "SEP=") != 0)) {
    return std::nullopt;
  }
  const char separator = start[4];
  const auto c = static_cast<unsigned char>(separator);
  if (c < 0x20 ? separator != '\t' : c >= 0x7F || separator == '"') return std::nullopt;
  SeparatorLine line;
  line.separator = separator;
  // The length counts the line end: "sep=;" gives 7 before CR LF, 6 before a lone CR or LF.
  if (start[5] == '\r' && start.size() > 6 && start[6] == '\n') {
    line.length = 7;
  } else if (start[5] == '\r' || start[5] == '\n') {
    line.length = 6;
  } else {
    return std::nullopt;
  }
  return line;
}

void TextAfter::rewind() {
  text_.rewind();
  started_ = false;
}

std::string_view TextAfter::next() {
  if (started_) return text_.next();
  started_ = true;
  std::size_t left = skipped_;
  for (std::string_view piece = text_.next(); !piece.empty(); piece = text_.next()) {
    // A piece of exactly left bytes is passed over, as an empty view would mean the end. Skipping
    // 7 over pieces of 4 and 10 bytes gives the second's last 7.
    if (piece.size() > left) return piece.substr(left);
    left -= piece.size();
  }
  return {};
}

}  // namespace quillet::text
