#include "convert/line_record.h"

#include <cstring>

#include "convert/fields.h"
#include "format/byte_search.h"

namespace quillet::convert {
namespace {

// Copies [from, to) to out and gives the end of the copy. A short piece with 16 bytes of the
// line after its start goes as one block (out has room past the copy for that).
char* putPiece(char* out, const char* from, const char* to, const char* end) {
  const auto n = static_cast<std::size_t>(to - from);
  if (n <= 16 && end - from >= 16) {
    std::memcpy(out, from, 16);
  } else {
    std::memcpy(out, from, n);
  }
  return out + n;
}

// The quoted field whose text begins at text: copies its text, doubled quotes made single, to
// out. Gives the end of what was written and sets next to where the next field begins, or to
// nullptr when this field is the line's last.
char* putQuoted(const char* text, const char* end, char* out, const char*& next) {
  format::ByteFinder quotes(end, kQuote);
  for (;;) {
    const char* quote = quotes.find(text);
    out = putPiece(out, text, quote, end);
    if (quote == end) {
      next = nullptr;
      return out;
    }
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
  std::memcpy(out, format::kRecordMarker.data(), format::kRecordMarkerSize);
  char* o = out + format::kRecordMarkerSize;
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
    const char* delimiter = format::copyUntil(start, end, kDelimiter, o);
    start = delimiter != end ? delimiter + 1 : nullptr;
  }
  *o++ = '\0';
  *o++ = static_cast<char>(format::kFieldListEnd);
  return static_cast<std::size_t>(o - out);
}

}  // namespace quillet::convert
