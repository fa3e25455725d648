#include "import/field_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <new>

#include "format/database_layout.h"
#include "import/import_state.h"
#include "scan64/byte_search.h"

namespace quillet::import {

namespace {

// The length of the text at the start of bytes: up to its first NUL, or all of bytes.
std::size_t textLength(std::span<const char> bytes) {
  const char* end = bytes.data() + bytes.size();
  return static_cast<std::size_t>(scan64::findByte(bytes.data(), end, '\0') - bytes.data());
}

// Notes that the bytes from start up to end hold no NUL, when that stretch is long enough to be
// worth it. Runs that start inside it end where it ends, and give way to it.
void rememberRun(std::int64_t start, TextRun run) {
  if (run.end - start < kRememberedRunLength) return;
  std::map<std::int64_t, TextRun>& runs = importState.textRuns;
  // A run noted from start or before that reaches as far holds this one already.
  auto it = runs.upper_bound(start);
  if (it != runs.begin() && std::prev(it)->second.end >= run.end) return;
  if (it != runs.begin() && std::prev(it)->first == start) --it;
  while (it != runs.end() && it->first < run.end) it = runs.erase(it);
  // Without memory for the note the text is only scanned again next time.
  try {
    runs.emplace_hint(it, start, run);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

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
  const std::int64_t limit =
      next != runs.end() ? next->first : std::numeric_limits<std::int64_t>::max();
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
    // stored + window never passes room, destination.size() - 1, whatever the file's text: the
    // NUL written below has its byte.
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

}  // namespace quillet::import
