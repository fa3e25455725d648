#include "import/field_reading.h"

#include "format/database_layout.h"
#include "import/import_state.h"

namespace quillet::reader {

int readIndexByte() {
  const int byte = importState.file.get();
  return byte < 0 ? format::kFieldListEnd : byte;
}

std::size_t readText(std::span<char> destination) {
  const std::size_t room = destination.empty() ? 0 : destination.size() - 1;
  std::size_t stored = 0;
  for (int c = importState.file.get(); c > 0; c = importState.file.get()) {
    if (stored < room) destination[stored++] = static_cast<char>(c);
  }
  if (!destination.empty()) destination[stored] = '\0';
  return stored;
}

}  // namespace quillet::reader
