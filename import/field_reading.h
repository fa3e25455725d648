#ifndef QUILLET_IMPORT_FIELD_READING_H
#define QUILLET_IMPORT_FIELD_READING_H

#include <cstddef>
#include <span>

#include "format/database_layout.h"
#include "import/import_state.h"

namespace quillet::reader {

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

}  // namespace quillet::reader

#endif
