#include "convert/line_record.h"

#include <cstring>

#include "convert/field.h"

namespace quillet {
namespace {

char* put(char* out, const char* from, std::size_t n) {
  std::memcpy(out, from, n);
  return out + n;
}

// The quoted field whose text begins at text: copies its text, doubled quotes made single, to
// out. Gives the end of what was written and sets next to where the next field begins, or to
// nullptr when this field is the line's last.
char* putQuoted(const char* text, const char* end, char* out, const char*& next) {
  for (;;) {
    const auto* quote =
        static_cast<const char*>(std::memchr(text, kQuote, static_cast<std::size_t>(end - text)));
    if (quote == nullptr) {
      next = nullptr;
      return put(out, text, static_cast<std::size_t>(end - text));
    }
    out = put(out, text, static_cast<std::size_t>(quote - text));
    if (quote + 1 < end && quote[1] == kQuote) {
      *out++ = kQuote;
      text = quote + 2;
      continue;
    }
    // The one character after the closing quote is skipped, whatever it is.
    next = end - quote > 2 ? quote + 2 : nullptr;
    return out;
  }
}

}  // namespace

std::size_t composeLineRecord(std::string_view line, std::size_t fieldCount, char* out) {
  char* o = put(out, reinterpret_cast<const char*>(format::kRecordMarker.data()),
                format::kRecordMarkerSize);
  const char* end = line.data() + line.size();
  const char* start = line.data();  // nullptr once the line's last field is taken
  for (std::size_t j = 0; j < fieldCount; ++j) {
    *o++ = '\0';  // the high byte of the index word, which also ends the text before
    *o++ = static_cast<char>(j);
    if (start == nullptr) continue;
    if (start < end && *start == kQuote) {
      o = putQuoted(start + 1, end, o, start);
      continue;
    }
    const auto* delimiter = static_cast<const char*>(
        std::memchr(start, kDelimiter, static_cast<std::size_t>(end - start)));
    const char* textEnd = delimiter != nullptr ? delimiter : end;
    o = put(o, start, static_cast<std::size_t>(textEnd - start));
    start = delimiter != nullptr ? delimiter + 1 : nullptr;
  }
  *o++ = '\0';
  *o++ = static_cast<char>(format::kFieldListEnd);
  return static_cast<std::size_t>(o - out);
}

}  // namespace quillet
