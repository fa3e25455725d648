#ifndef QUILLET_TESTS_BLOCK_BOUNDARIES_BLOCK_EDGE_LINES_H
#define QUILLET_TESTS_BLOCK_BOUNDARIES_BLOCK_EDGE_LINES_H

#include <string>

namespace quillet::test {

// Lines whose blocks of text alone follow a quote at and around a 64-byte block's end (closing,
// doubled or stray), the text ending at and around the next block boundaries before a delimiter
// and a plain field, trailing delimiters or a quoted field.
inline std::string textAloneAfterQuotes() {
  std::string content;
  for (std::size_t offset = 56; offset <= 136; offset += offset == 72 ? 48 : 1) {
    for (const std::size_t text : {63u, 64u, 65u, 128u}) {
      for (const char* tail : {",b", ",,,", ",\"b\""}) {
        const std::string after = std::string(text, 'y') + tail + "\r\n";
        for (const std::string& before : {std::string("\""), std::string("a,\"")}) {
          const std::string quoted = before + std::string(offset - before.size(), 'q');
          content += quoted + "\"" + after;    // closed, then text
          content += quoted + "\"\"" + after;  // doubled, still open
        }
        content += std::string(offset, 'p') + "\"" + after;  // a stray quote
        content += std::string(offset, 'p') + after;
      }
    }
  }
  return content;
}

// Each byte that matters to a scan (delimiter, quote, CR, LF, zero, bytes above 0x7F, and a
// zero after a CR) at every place of the first two 64-byte blocks of a line, in plain fields,
// quoted fields and lines of delimiters alone, the line's text ending at, just before and just
// after the ends of those blocks; each line after its text without the byte.
inline std::string specialBytesAtEveryPlace() {
  const std::string kSpecial[] = {",", "\"", "\r", "\n", {'\0'}, "\x80", "\xFF", {'\r', '\0'}};
  const std::string kFillers[] = {"ab,cde,f,ghij,", "\"a,b\"\"c\",d,", ",,,,"};
  const std::size_t kTextEnds[] = {62, 63, 64, 65, 66, 126, 127, 128, 129, 130};
  std::string content;
  for (const std::string& filler : kFillers) {
    for (const std::size_t end : kTextEnds) {
      std::string text;
      while (text.size() < end) text += filler;
      text.resize(end);
      for (std::size_t at = 0; at < end; ++at) {
        for (const std::string& special : kSpecial) {
          content += text + "\r\n";
          content += text.substr(0, at) + special + text.substr(at + 1) + "\r\n";
        }
      }
    }
  }
  return content;
}

}  // namespace quillet::test

#endif
