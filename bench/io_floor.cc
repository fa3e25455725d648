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
  static std::vector<char> buffer(kFloorChunk, 'x');
  return buffer;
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
  return file.close() ? total : -1;
}

bool writeFileOfSize(const char* path, std::int64_t byteCount) {
  platform::File file = platform::File::create(path);
  if (!file.isOpen()) return false;
  for (std::int64_t left = byteCount; left > 0;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, kFloorChunk));
    if (!file.write(chunk().data(), n)) return false;
    left -= static_cast<std::int64_t>(n);
  }
  return file.close();
}

bool conversionFloor(const char* source, const char* output, std::int64_t outputBytes) {
  const std::string temporary = std::string(output) + ".tmp";
  return readWholeFile(source) >= 0 && readWholeFile(source) >= 0 &&
         writeFileOfSize(temporary.c_str(), outputBytes) &&
         platform::replaceFile(temporary.c_str(), output);
}

}  // namespace quillet::bench
