/*
 * Moves a conversion's bytes without converting: the source is read through twice, then filler of
 * the output's size is written to a replacement file and committed.
 */
#include "bench/io_floor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/replace_file.h"

namespace quillet::bench {
namespace {

// One buffer for every floor operation, as a buffered stream has one.
std::vector<char>& chunk() {
  // Reads overwrite the filler, so later writes carry whatever was read last; only the byte count
  // matters.
  static std::vector<char> buffer(kFloorChunk, 'x');
  return buffer;
}

bool writeBytes(platform::File& file, std::int64_t byteCount) {
  for (std::int64_t left = byteCount; left > 0;) {
    // The last piece may be short: 150,000 bytes go out as 65,536, 65,536 and 18,928.
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kFloorChunk));
    if (!file.write(chunk().data(), n)) return false;
    left -= static_cast<std::int64_t>(n);
  }
  return true;
}

}  // namespace

std::int64_t readWholeFile(const char* path) {
  platform::File file = platform::File::openRead(path);
  if (!file.isOpen()) return -1;
  std::int64_t total = 0;
  for (;;) {
    const std::int64_t got = file.read(chunk().data(), kFloorChunk);
    if (got < 0) return -1;
    if (got == 0) break;
    total += got;
  }
  // A failed close counts as a failed read.
  return file.close() ? total : -1;
}

bool conversionFloor(const char* source, const char* output, std::int64_t outputBytes) {
  if (readWholeFile(source) < 0 || readWholeFile(source) < 0) return false;
  platform::FileReplacement replacement;
  return replacement.begin(output) && writeBytes(replacement.file(), outputBytes) &&
         replacement.commit();
}

}  // namespace quillet::bench
