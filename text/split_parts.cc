/*
 * Names the files and databases of a split source, and gives a part its lines by walking the
 * shared line source from its start and passing over the records before the part.
 */
#include "text/split_parts.h"

#include "api/quillet.h"
#include "text/utf8.h"

namespace quillet::text {

std::string partPath(std::string_view written, std::size_t part) {
  std::string number(1, '-');
  number += std::to_string(part);
  constexpr std::string_view kExtension = ".pdb";
  if (written.size() >= kExtension.size() &&
      written.substr(written.size() - kExtension.size()) == kExtension) {
    return std::string(written.substr(0, written.size() - kExtension.size())) + number +
           std::string(kExtension);
  }
  return std::string(written) + number;
}

std::string partDatabaseName(std::string_view name, std::size_t part, bool utf8) {
  std::string number(1, '-');
  number += std::to_string(part);
  std::size_t keep = name.size();
  constexpr std::size_t kLongest = QLT_NAME_WIDTH - 2;  // the header keeps 31 bytes of it
  if (keep + number.size() > kLongest) {
    // A cut inside a sequence moves back to its first byte, dropping the character whole.
    keep = kLongest - number.size();
    while (utf8 && keep > 0 && isContinuationByte(name[keep])) --keep;
  }
  return std::string(name.substr(0, keep)) + number;
}

// The constructor runs this without restarting lines_, which must then stand at its start for the
// counts to hold.
void PartLines::reset() {
  labelPending_ = labelLine_;
  passed_ = 0;
  given_ = 0;
}

std::optional<std::string_view> PartLines::nextText(std::span<char> buffer) {
  if (labelPending_) {
    labelPending_ = false;
    return lines_.nextText(buffer);
  }
  for (;;) {
    const std::optional<std::string_view> line = lines_.nextText(buffer);
    if (!line) return line;
    // With first_ 2 and count_ 2, blank lines after record 1 are given, as are those after record
    // 3, until record 4 ends the part.
    const bool record = !(skipBlank_ && line->empty());
    if (passed_ < first_) {
      if (record) ++passed_;
      continue;
    }
    if (record) {
      if (given_ == count_) return std::nullopt;
      ++given_;
    }
    return line;
  }
}

bool PartLines::restart() {
  reset();
  return lines_.restart();
}

}  // namespace quillet::text
