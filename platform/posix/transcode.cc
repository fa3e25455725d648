#include <errno.h>
#include <iconv.h>

#include "platform/character_set.h"

namespace quillet::platform {
namespace {

// An iconv conversion, closed when the holder goes.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// The length of the UTF-8 sequence that starts with lead (the input is valid UTF-8).
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Runs the whole input through cd. When a character cannot be converted, onStop is asked
// (with the offset reached) how many input bytes to skip after appending its own bytes; 0
// ends the conversion there.
template <typename OnStop>
Converted run(iconv_t cd, std::string_view text, OnStop&& onStop) {
  Converted out;
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    char* write = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &left, &write, &room);
    out.bytes.append(buffer, static_cast<std::size_t>(write - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ: no character of the source, or none the target holds; EINVAL: cut short.
    const std::size_t at = static_cast<std::size_t>(in - text.data());
    const std::size_t skip = onStop(out, at);
    if (skip == 0) {
      out.failedAt = at;
      return out;
    }
    in += skip;
    left -= skip;
  }
  char* write = buffer;
  std::size_t room = sizeof buffer;
  iconv(cd, nullptr, nullptr, &write, &room);
  out.bytes.append(buffer, static_cast<std::size_t>(write - buffer));
  return out;
}

Converted decodeWith(iconv_t cd, std::string_view text) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  return run(cd, text, [](Converted&, std::size_t) -> std::size_t { return 0; });
}

Converted encodeWith(iconv_t cd, std::string_view utf8, bool substitute) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  return run(cd, utf8, [&](Converted& out, std::size_t at) -> std::size_t {
    if (!substitute) return 0;
    // Writes "?" in the target set; every set we know writes ASCII as itself, UTF-16 aside.
    Converted mark = run(cd, "?", [](Converted&, std::size_t) -> std::size_t { return 0; });
    out.bytes += mark.bytes;
    ++out.substituted;
    return sequenceLength(static_cast<unsigned char>(utf8[at]));
  });
}

void* opened(const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

}  // namespace

Converted decodeToUtf8(const CharacterSet& from, std::string_view text) {
  Converter converter("UTF-8", from.iconvName);
  if (!converter.ok()) return Converted::noConverter();
  return decodeWith(converter.get(), text);
}

Converted encodeFromUtf8(const CharacterSet& to, std::string_view utf8, bool substitute) {
  Converter converter(to.iconvName, "UTF-8");
  if (!converter.ok()) return Converted::noConverter();
  return encodeWith(converter.get(), utf8, substitute);
}

Utf8Decoder::Utf8Decoder(const CharacterSet& from)
    : from_(from), converter_(opened("UTF-8", from.iconvName)) {}
Utf8Decoder::~Utf8Decoder() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}
Converted Utf8Decoder::decode(std::string_view text) {
  if (converter_ == nullptr) return Converted::noConverter();
  return decodeWith(static_cast<iconv_t>(converter_), text);
}

Utf8Encoder::Utf8Encoder(const CharacterSet& to)
    : to_(to), converter_(opened(to.iconvName, "UTF-8")) {}
Utf8Encoder::~Utf8Encoder() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}
Converted Utf8Encoder::encode(std::string_view utf8, bool substitute) {
  if (converter_ == nullptr) return Converted::noConverter();
  return encodeWith(static_cast<iconv_t>(converter_), utf8, substitute);
}

}  // namespace quillet::platform
