#ifndef QUILLET_IMPORT_FIELD_READING_H
#define QUILLET_IMPORT_FIELD_READING_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "format/database_layout.h"
#include "import/import_state.h"

namespace quillet::import {

// Reading a field list after openRecord: field i is present when readIndexByte gives i, and its
// text follows. The first index byte that is not the next expected index ends the list (normally
// the closing 0xFF); it is consumed.

// The next byte of the open file, 0..255; 0xFF at the end of the file or after a read error, so
// the end of the file ends a field list as its closing byte does. Inline: every field starts
// with one.
inline int readIndexByte() {
  const int byte = importState.file.get();
  return byte < 0 ? format::kFieldListEnd : byte;
}

// Reads one text, up to and including its NUL or to the end of the file. Stores its first
// destination.size() - 1 characters and a NUL; the rest is read and dropped, so the file ends up
// just after the text. An empty destination receives nothing. Gives the number of characters
// stored. Every byte but NUL belongs to the text, 0xFF included.
std::size_t readText(std::span<char> destination);

// The rest of a text whose first bytes, from file position start, were taken, from the file's
// position on: moves the file just past its NUL, or to the end of the file. A remembered run
// that holds the position, or that the scan reaches, gives the end at once.
void skipRestOfText(std::int64_t start);

// Copies n bytes. Most texts are short: they take two overlapping small copies, which the
// compiler makes plain moves, instead of a library call.
[[gnu::always_inline]] inline void copyText(char* to, const char* from, std::size_t n) {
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

}  // namespace quillet::import

#endif
