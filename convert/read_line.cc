#include "convert/read_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillet {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// Called once a line has filled its buffer: consumes the line end that follows, if this line's
// own line end comes next, and otherwise leaves every character for the next line.
void consumeLineEndAfterFullLine(char lastStored, platform::BufferedReader& source) {
  const std::int64_t mark = source.position();
  const int first = source.get();
  if (first == kLineFeed && lastStored == kCarriageReturn) return;
  if (first == kCarriageReturn && source.get() == kLineFeed) return;
  source.seek(mark);
}

}  // namespace

char* readLine(std::span<char> buffer, platform::BufferedReader& source) {
  if (buffer.empty()) return nullptr;
  const std::size_t capacity = buffer.size() - 1;
  char* line = buffer.data();
  std::size_t stored = 0;
  while (stored < capacity) {
    // Takes the buffered bytes up to and including the next line feed, as far as the line has
    // room; a line feed without a carriage return before it is an ordinary character.
    const std::span<const char> bytes = source.buffered();
    if (bytes.empty()) break;
    const std::size_t room = std::min(bytes.size(), capacity - stored);
    const void* feed = std::memchr(bytes.data(), kLineFeed, room);
    const std::size_t taken =
        feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data()) + 1 : room;
    std::memcpy(line + stored, bytes.data(), taken);
    source.skip(taken);
    stored += taken;
    if (feed != nullptr && stored >= 2 && line[stored - 2] == kCarriageReturn) break;
    if (stored == capacity) consumeLineEndAfterFullLine(line[stored - 1], source);
  }
  line[stored] = '\0';
  return stored > 0 ? line : nullptr;
}

}  // namespace quillet
