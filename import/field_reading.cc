#include "import/field_reading.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>

#include "format/database_layout.h"
#include "import/import_state.h"

namespace quillet::reader {

namespace {

// The length of the text at the start of bytes: up to its first NUL, or all of bytes. Looks at
// eight bytes at a time.
std::size_t textLength(std::span<const char> bytes) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const char* p = bytes.data();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // Exactly the high bits of the word's NUL bytes: no carry crosses from one byte to the next.
    const std::uint64_t nuls = ~(((word & kLow7) + kLow7) | word | kLow7);
    if (nuls != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(nuls)
                                                                 : std::countl_zero(nuls);
      return i + static_cast<std::size_t>(bit / 8);
    }
  }
  while (i < bytes.size() && p[i] != '\0') ++i;
  return i;
}

// Copies n bytes. Most texts are short: they take two overlapping small copies, which the
// compiler makes plain moves, instead of a library call.
void copyText(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace

namespace {

// Notes that the bytes from start up to end hold no NUL, when that stretch is long enough to be
// worth it. Runs that start inside it end where it ends, and give way to it.
void rememberRun(std::int64_t start, TextRun run) {
  if (run.end - start < kRememberedRunLength) return;
  std::map<std::int64_t, TextRun>& runs = importState.textRuns;
  auto it = runs.lower_bound(start);
  if (it != runs.begin() && std::prev(it)->second.end >= run.end) return;
  while (it != runs.end() && it->first < run.end) it = runs.erase(it);
  runs.emplace_hint(it, start, run);
}

// The rest of a text whose first bytes (from start) were taken, from the file's position on:
// moves the file just past its NUL, or to the end of the file. A remembered run that holds the
// position, or that the scan reaches, gives the end at once.
void skipRestOfText(std::int64_t start) {
  platform::BufferedReader& file = importState.file;
  std::map<std::int64_t, TextRun>& runs = importState.textRuns;
  std::int64_t at = file.position();
  auto next = runs.upper_bound(at);
  if (next != runs.begin() && std::prev(next)->second.end > at) {
    const TextRun run = std::prev(next)->second;
    rememberRun(start, run);
    file.seek(run.toFileEnd ? run.end : run.end + 1);
    return;
  }
  const std::int64_t limit = next != runs.end() ? next->first : INT64_MAX;
  for (;;) {
    if (at == limit) {
      const TextRun run = next->second;
      rememberRun(start, run);
      file.seek(run.toFileEnd ? run.end : run.end + 1);
      return;
    }
    std::span<const char> bytes = file.buffered();
    if (bytes.empty()) {
      if (!file.failed()) rememberRun(start, {at, true});
      return;
    }
    if (static_cast<std::uint64_t>(limit - at) < bytes.size()) {
      bytes = bytes.first(static_cast<std::size_t>(limit - at));
    }
    const std::size_t length = textLength(bytes);
    at += static_cast<std::int64_t>(length);
    if (length < bytes.size()) {
      file.skip(length + 1);
      rememberRun(start, {at, false});
      return;
    }
    file.skip(length);
  }
}

}  // namespace

std::size_t readText(std::span<char> destination) {
  platform::BufferedReader& file = importState.file;
  const std::size_t room = destination.empty() ? 0 : destination.size() - 1;
  const std::int64_t start = file.position();
  std::size_t stored = 0;
  // The text is taken from the reader's buffer, a buffer's worth at a time, up to its NUL, the
  // end of the file or the end of the room; the rest of a longer text is skipped.
  for (;;) {
    const std::span<const char> bytes = file.buffered();
    if (bytes.empty()) break;
    const std::size_t window = std::min(bytes.size(), room - stored);
    const std::size_t length = textLength(bytes.first(window));
    copyText(destination.data() + stored, bytes.data(), length);
    stored += length;
    if (length < window || (window < bytes.size() && bytes[window] == '\0')) {
      file.skip(length + 1);
      break;
    }
    file.skip(length);
    if (window < bytes.size()) {
      skipRestOfText(start);
      break;
    }
  }
  if (!destination.empty()) destination[stored] = '\0';
  return stored;
}

}  // namespace quillet::reader
