#include "text/set_detector.h"

#include <uchardet/uchardet.h>

#include <cstdint>
#include <span>
#include <string>

#include "text/utf8.h"

namespace quillet::text {
namespace {

using platform::CharacterSet;
using platform::findCharacterSet;

uchardet_t handle(void* detector) { return static_cast<uchardet_t>(detector); }

// Sets whose letters sit on the same bytes but for a few: the detector's language models tell
// the family, not always the member. uchardet names Western text ISO-8859-1, and Central
// European text ISO-8859-2 when the bytes hold none of the letters that Windows-1250 alone puts
// at 0x80-0x9F (Š Ś Ť Ž Ź and their small forms). Which member it is, the bytes then decide: the
// reading with the fewest characters that are no letters (a C1 control counts most) wins.
constexpr const char* kFamilies[][3] = {
    {"Windows-1252", "ISO-8859-1", "ISO-8859-15"},
    {"Windows-1250", "ISO-8859-2", nullptr},
};

// Scripts whose letters are letters here: Latin, Greek, Cyrillic, Hebrew, Arabic.
bool isLetter(std::uint32_t c) {
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
  return (c >= 0x370 && c <= 0x52F) || (c >= 0x5D0 && c <= 0x6FF) || (c >= 0x1E00 && c <= 0x1FFF);
}

// How unlike text the bytes counted read in set; -1 when one of them is no character of it.
long long oddness(const CharacterSet& set, const std::array<std::size_t, 128>& high) {
  long long odd = 0;
  for (std::size_t i = 0; i < high.size(); ++i) {
    if (high[i] == 0) continue;
    const char byte = static_cast<char>(0x80 + i);
    const platform::Converted read = platform::decodeToUtf8(set, std::string_view(&byte, 1));
    if (!read.complete() || read.bytes.empty() || !isValidUtf8(read.bytes)) return -1;
    const std::uint32_t c = codePointAt(read.bytes, 0);
    const long long weight = c < 0xA0 ? 4 : isLetter(c) ? 0 : 1;
    odd += weight * static_cast<long long>(high[i]);
  }
  return odd;
}

// uchardet also names Latin sets this library does not know, such as ISO-8859-3 for a list
// that mixes German, French and Swedish: the bytes then choose among the Latin sets it does
// know, Windows-1252 on a tie.
constexpr const char* kOtherLatin[] = {"Windows-1252", "ISO-8859-15", "Windows-1250", "ISO-8859-2"};
bool otherLatin(std::string_view name) {
  return name.substr(0, 9) == "ISO-8859-" && findCharacterSet(name) == nullptr;
}

// The set of names the bytes read best in: the device's set first and then the others in
// order, so that each wins a tie with those after it.
template <typename Names>
const CharacterSet* bestOf(const Names& names, const CharacterSet& device,
                           const std::array<std::size_t, 128>& high) {
  const CharacterSet* best = nullptr;
  long long bestOdd = 0;
  auto consider = [&](const CharacterSet* set) {
    if (set == nullptr) return;
    const long long odd = oddness(*set, high);
    if (odd >= 0 && (best == nullptr || odd < bestOdd)) {
      best = set;
      bestOdd = odd;
    }
  };
  for (const char* name : names) {
    if (name != nullptr && findCharacterSet(name) == &device) consider(&device);
  }
  for (const char* name : names) consider(name ? findCharacterSet(name) : nullptr);
  return best;
}

// The family member the bytes read best in; the device's set, then a Windows set, on a tie.
const CharacterSet* bestOfFamily(const CharacterSet& found, const CharacterSet& device,
                                 const std::array<std::size_t, 128>& high) {
  for (const auto& family : kFamilies) {
    bool member = false;
    for (const char* name : family) member = member || (name && findCharacterSet(name) == &found);
    if (!member) continue;
    const CharacterSet* best = bestOf(family, device, high);
    return best != nullptr ? best : &found;
  }
  return &found;
}

}  // namespace

SetDetector::SetDetector(const CharacterSet& device) : device_(device), detector_(uchardet_new()) {}

SetDetector::~SetDetector() {
  if (detector_ != nullptr) uchardet_delete(handle(detector_));
}

void SetDetector::feed(std::string_view bytes) {
  const std::size_t highBefore = highBytes_;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      ++high_[byte - 0x80];
      ++highBytes_;
    }
  }
  // The detector takes its time over every byte it is given; the first pieces with text outside
  // ASCII tell it as much as the whole would.
  if (detector_ != nullptr && fed_ < kDetectorBytes && highBytes_ > highBefore) {
    uchardet_handle_data(handle(detector_), bytes.data(), bytes.size());
    fed_ += bytes.size();
  }
}

DetectedSet SetDetector::finish() {
  const CharacterSet* found = nullptr;
  if (detector_ != nullptr) {
    uchardet_data_end(handle(detector_));
    const char* name = uchardet_get_charset(handle(detector_));
    if (name != nullptr && otherLatin(name)) {
      found = bestOf(kOtherLatin, device_, high_);
    } else if (name != nullptr && name[0] != '\0') {
      found = findCharacterSet(name);
    }
  }
  // UTF-8 was ruled out before the detector was asked; a detector naming it has no answer.
  if (found == &platform::utf8Set()) found = nullptr;
  DetectedSet out;
  if (found != nullptr && highBytes_ >= kSureBytes) {
    out.set = bestOfFamily(*found, device_, high_);
    out.sure = true;
    return out;
  }
  // Too little to tell, and the detector's guess on a few bytes is no better than chance: the
  // device's set where every byte is a character of it, as the handheld shows the text in it
  // anyway; else Windows-1252, the set most such files are in, where it holds the bytes; else
  // the detector's guess.
  const CharacterSet& western = platform::windows1252Set();
  if (&device_ != &platform::utf8Set() && oddness(device_, high_) >= 0) {
    out.set = &device_;
  } else if (oddness(western, high_) >= 0 || found == nullptr) {
    out.set = &western;
  } else {
    out.set = found;
  }
  return out;
}

std::optional<DetectedSet> detectSet(ByteSource& bytes, std::size_t offset,
                                     const CharacterSet& device, std::size_t pieceSize) {
  if (!bytes.seek(static_cast<std::int64_t>(offset))) return std::nullopt;
  SetDetector detector(device);
  std::string piece(pieceSize, '\0');
  for (;;) {
    const std::int64_t count = bytes.read(piece);
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    detector.feed(std::string_view(piece.data(), static_cast<std::size_t>(count)));
  }
  return detector.finish();
}

}  // namespace quillet::text
