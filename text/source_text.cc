#include "text/source_text.h"

#include <algorithm>
#include <optional>

#include "text/ascii_watch.h"
#include "text/set_detector.h"
#include "text/utf8.h"

namespace quillet::text {
namespace {

using platform::CharacterSet;

constexpr const char* kReadFailed = "a read of it failed; check the disk";

struct ByteOrderMark {
  std::string_view bytes;
  const CharacterSet& set;
};

// The set a byte-order mark at the start of bytes names, and the mark's length.
const CharacterSet* markedSet(std::string_view bytes, std::size_t& length) {
  const ByteOrderMark marks[] = {{"\xEF\xBB\xBF", platform::utf8Set()},
                                 {"\xFF\xFE", platform::utf16LeSet()},
                                 {"\xFE\xFF", platform::utf16BeSet()}};
  for (const ByteOrderMark& mark : marks) {
    if (bytes.substr(0, mark.bytes.size()) == mark.bytes) {
      length = mark.bytes.size();
      return &mark.set;
    }
  }
  length = 0;
  return nullptr;
}

// The first bytes of the source, up to size of them (the longest mark); nothing when a read
// fails.
std::optional<std::string> firstBytes(ByteSource& bytes, std::size_t size = 3) {
  std::string start(size, '\0');
  std::size_t held = 0;
  if (!bytes.seek(0)) return std::nullopt;
  while (held < start.size()) {
    const std::int64_t count = bytes.read({start.data() + held, start.size() - held});
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    held += static_cast<std::size_t>(count);
  }
  start.resize(held);
  return start;
}

// What a reading of the bytes from offset on finds about UTF-8.
struct Utf8Findings {
  bool valid = true;
  bool nonAscii = false;
  bool readFailed = false;
};

// Reads the bytes from offset to the end, a sequence cut by the end of a read kept for the
// next; stops at the first bytes that are no UTF-8.
Utf8Findings scanUtf8(ByteSource& bytes, std::size_t offset, std::size_t pieceSize) {
  Utf8Findings found;
  if (!bytes.seek(static_cast<std::int64_t>(offset))) {
    found.readFailed = true;
    return found;
  }
  std::string buffer;
  std::size_t held = 0;
  for (;;) {
    buffer.resize(held + pieceSize);
    const std::int64_t count = bytes.read({buffer.data() + held, pieceSize});
    if (count < 0) {
      found.readFailed = true;
      return found;
    }
    buffer.resize(held + static_cast<std::size_t>(count));
    found.nonAscii = found.nonAscii || std::any_of(buffer.begin(), buffer.end(), [](char c) {
                       return static_cast<unsigned char>(c) >= 0x80;
                     });
    const std::size_t valid = validUtf8Prefix(buffer);
    held = buffer.size() - valid;
    // Fewer bytes than a sequence takes may be one cut short; the next read decides.
    if (held > 0 && (count == 0 || held >= 4)) {
      found.valid = false;
      return found;
    }
    if (count == 0) return found;
    buffer.erase(0, valid);
  }
}

}  // namespace

std::variant<SourceCoding, std::string> examineSource(ByteSource& bytes, const CharacterSet* given,
                                                      const CharacterSet& device,
                                                      std::size_t pieceSize, bool decodeAll) {
  pieceSize = std::max<std::size_t>(pieceSize, 1);
  SourceCoding coding;
  const std::optional<std::string> start = firstBytes(bytes);
  if (!start) return std::string(kReadFailed);
  const CharacterSet* marked = markedSet(*start, coding.markLength);
  if (marked != nullptr && given != nullptr && given != marked) {
    return std::string("it starts with a ") + marked->name +
           " byte-order mark, but --encoding says " + given->name + "; give --encoding " +
           marked->name + " or leave --encoding out";
  }
  const CharacterSet* chosen = given != nullptr ? given : marked;
  if (chosen == nullptr || chosen == &platform::utf8Set()) {
    const Utf8Findings found = scanUtf8(bytes, coding.markLength, pieceSize);
    if (found.readFailed) return std::string(kReadFailed);
    if (chosen == nullptr && !found.valid) {
      const std::optional<DetectedSet> detected =
          detectSet(bytes, coding.markLength, device, pieceSize);
      if (!detected) return std::string(kReadFailed);
      chosen = detected->set;
      coding.assumed = !detected->sure;
    } else if (chosen == nullptr) {
      chosen = found.nonAscii ? &platform::utf8Set() : &platform::windows1252Set();
    } else if (!found.valid) {
      return std::string("it is not valid UTF-8; give its character set with --encoding");
    }
  }
  coding.source = chosen;
  coding.unconverted = chosen == &device && chosen->asciiTransparent;
  coding.textSet = coding.unconverted ? &device : &platform::utf8Set();
  if (!coding.decodes() || !decodeAll) return coding;
  // Every byte is converted once here, so that bytes of no character are refused before any
  // row is looked at.
  DecodedText text(bytes, coding, pieceSize);
  while (!text.next().empty()) {
  }
  if (text.problem()) return *text.problem();
  return coding;
}

std::optional<SourceCoding> asciiStartCoding(ByteSource& bytes, const CharacterSet* given,
                                             const CharacterSet& device, std::size_t pieceSize) {
  if (given != nullptr && !given->asciiTransparent) return std::nullopt;
  const std::optional<std::string> start = firstBytes(bytes, std::max<std::size_t>(pieceSize, 1));
  if (!start || !isAscii(*start)) return std::nullopt;
  MemoryBytes piece(*start);
  auto examined = examineSource(piece, given, device, pieceSize);
  if (auto* coding = std::get_if<SourceCoding>(&examined)) return *coding;
  return std::nullopt;
}

std::variant<SourceText, std::string> readSourceText(std::string bytes, const CharacterSet* given,
                                                     const CharacterSet& device) {
  MemoryBytes source(bytes);
  auto examined = examineSource(source, given, device);
  if (auto* problem = std::get_if<std::string>(&examined)) return std::move(*problem);
  const SourceCoding& coding = std::get<SourceCoding>(examined);
  SourceText out;
  out.source = coding.source;
  out.textSet = coding.textSet;
  out.hadByteOrderMark = coding.markLength > 0;
  out.unconverted = coding.unconverted;
  DecodedText text(source, coding);
  for (std::string_view piece = text.next(); !piece.empty(); piece = text.next()) {
    out.text += piece;
  }
  if (text.problem()) return *text.problem();
  return out;
}

}  // namespace quillet::text
