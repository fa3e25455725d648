#include "convert/scan/read_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillet::convert {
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
    // stored never passes capacity, one less than the buffer's size: the zero always fits.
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

std::string_view stripLineEnd(std::string_view text) {
  if (!text.empty() && (text.back() == kLineFeed || text.back() == kCarriageReturn)) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.back() == kCarriageReturn) text.remove_suffix(1);
  return text;
}

std::string_view stripLineEnd(char* line) {
  const std::string_view text = stripLineEnd(std::string_view(line, std::strlen(line)));
  line[text.size()] = '\0';
  return text;
}

std::optional<std::string_view> takeBufferedLine(platform::BufferedReader& source) {
  const std::span<const char> bytes = source.buffered();
  if (bytes.empty()) return std::nullopt;
  const std::size_t room = std::min(bytes.size(), kMaxLineLength);
  const void* feed = std::memchr(bytes.data(), kLineFeed, room);
  if (feed == nullptr) return std::nullopt;
  const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data()) + 1;
  // A line feed without a carriage return before it is an ordinary character: readLine goes on.
  if (length < 2 || bytes[length - 2] != kCarriageReturn) return std::nullopt;
  source.skip(length);
  const void* zero = std::memchr(bytes.data(), '\0', length);
  const std::size_t text =
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())
                      : length;
  return stripLineEnd(std::string_view(bytes.data(), text));
}

std::optional<std::string_view> nextLineText(std::span<char> buffer,
                                             platform::BufferedReader& source) {
  if (const std::optional<std::string_view> text = takeBufferedLine(source)) return text;
  char* line = readLine(buffer, source);
  if (line == nullptr) return std::nullopt;
  return stripLineEnd(line);
}

}  // namespace quillet::convert
