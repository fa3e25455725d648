/*
 * Makes text fit to show on a terminal, by escaping control bytes or by converting UTF-8 to the
 * terminal's set. The two-argument escaped walks the text once, sends control bytes to escapeByte
 * and copies the other characters. The one-argument form does the same with the terminal's set.
 */
#include "text/escaped_text.h"

#include "text/utf8.h"

namespace quillet::text {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool isC1(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F; }

void escapeByte(unsigned char byte, std::string& out) {
  if (byte == '\t') {
    out += "\\t";
  } else if (byte == '\r') {
    out += "\\r";
  } else if (byte == '\n') {
    out += "\\n";
  } else {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

}  // namespace

std::string escaped(std::string_view text, const platform::CharacterSet& set) {
  // The set is recognised by its address, so a copy of the UTF-8 set would be handled as some
  // other set.
  const bool utf8 = &set == &platform::utf8Set();
  const bool singleBytes = !utf8 && set.asciiTransparent;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (byte < 0x20 || byte == 0x7F) {
      escapeByte(byte, out);
    } else if (byte < 0x80) {
      out += text[i];
    } else if (!utf8) {
      if (singleBytes && isC1(byte)) {
        escapeByte(byte, out);
      } else {
        out += text[i];
      }
    } else if (length = sequenceLengthAt(text, i); length == 0) {
      // No character starts here: the byte is kept as the terminal will show it, but for one
      // that a terminal reading bytes alone takes for a C1 control.
      length = 1;
      if (isC1(byte)) {
        escapeByte(byte, out);
      } else {
        out += text[i];
      }
    } else if (byte == 0xC2 && isC1(static_cast<unsigned char>(text[i + 1]))) {
      const auto low = static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[low >> 4];
      out += kHex[low & 0xF];
    } else {
      out.append(text.substr(i, length));
    }
    // A length of 0 was reset to 1 above, so the loop moves on even over malformed bytes.
    i += length;
  }
  return out;
}

std::string escaped(std::string_view text) {
  return escaped(text, platform::terminalCharacterSet());
}

std::string inTerminalSet(std::string_view utf8) {
  const platform::CharacterSet& terminal = platform::terminalCharacterSet();
  if (&terminal == &platform::utf8Set()) return std::string(utf8);
  return platform::encodeFromUtf8(terminal, utf8, true).bytes;
}

}  // namespace quillet::text
