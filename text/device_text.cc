#include "text/device_text.h"

#include <algorithm>
#include <cstdio>

#include "text/utf8.h"

namespace quillet::text {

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
  if (ascii || (&device == &platform::utf8Set() && isValidUtf8(bytes))) return std::string(bytes);
  std::string out;
  while (!bytes.empty()) {
    const platform::Converted decoded = decoder.decode(bytes);
    out += decoded.bytes;
    if (decoded.complete()) break;
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X",
                  static_cast<unsigned char>(bytes[decoded.failedAt]));
    out += escape;
    ++bad;
    bytes.remove_prefix(decoded.failedAt + 1);
  }
  return out;
}

}  // namespace quillet::text
