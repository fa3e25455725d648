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

}  // namespace quillet::test

#endif
