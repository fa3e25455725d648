#include "text/device_text.h"

#include <algorithm>
#include <cstdio>

#include "text/utf8.h"

namespace quillet::text {

namespace {

// A byte that is no character, as "\xNN".
void escape(unsigned char byte, std::string& out) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  out += text;
}

}  // namespace

std::string deviceToUtf8(std::string_view bytes, const platform::CharacterSet& device,
                         std::size_t& bad) {
  platform::Utf8Decoder decoder(device);
  return deviceToUtf8(bytes, decoder, device, bad);
}

std::string deviceToUtf8(std::string_view bytes, platform::Utf8Decoder& decoder,
                         const platform::CharacterSet& device, std::size_t& bad) {
  // ASCII is the same bytes in every set a database is written in.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return std::string(bytes);
  std::string out;
  if (&device == &platform::utf8Set()) {
    // Checked by our own rules: a system's converter may pass forms that are no longer UTF-8,
    // such as sequences of five bytes.
    while (!bytes.empty()) {
      const std::size_t valid = validUtf8Prefix(bytes);
      out.append(bytes.substr(0, valid));
      if (valid == bytes.size()) break;
      escape(static_cast<unsigned char>(bytes[valid]), out);
      ++bad;
      bytes.remove_prefix(valid + 1);
    }
    return out;
  }
  while (!bytes.empty()) {
    const platform::Converted decoded = decoder.decode(bytes);
    out += decoded.bytes;
    if (decoded.complete()) break;
    escape(static_cast<unsigned char>(bytes[decoded.failedAt]), out);
    ++bad;
    bytes.remove_prefix(decoded.failedAt + 1);
  }
  return out;
}

}  // namespace quillet::text
