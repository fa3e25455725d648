/*
 * Replaces control bytes with visible escapes, byte by byte; bytes from 0x80 up pass unchanged, so
 * UTF-8 sequences stay whole.
 */
#include "cli/escaped_text.h"

namespace quillet::cli {

std::string escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xC3 is negative and would wrongly count as below 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      // High half first: 0x1B becomes \x1B.
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quillet::cli
