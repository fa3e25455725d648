#include "convert/unquote_field.h"

#include <cstring>

#include "convert/field.h"

namespace quillet {
namespace {

// Moves the unread rest of the line, from read on, left to write, and zeroes the places it
// leaves at the end.
void moveRestOfLine(char* write, char* read) {
  const std::size_t rest = std::strlen(read) + 1;
  std::memmove(write, read, rest);
  std::memset(write + rest, 0, static_cast<std::size_t>(read - write));
}

}  // namespace

char* unquoteField(char* text) {
  char* read = text;
  char* write = text;
  for (;;) {
    const char c = *read;
    if (c == '\0') {
      std::memset(write, 0, static_cast<std::size_t>(read - write));
      return nullptr;
    }
    if (c == kQuote) {
      if (read[1] != kQuote) {
        if (write != read) moveRestOfLine(write, read);
        return write;
      }
      ++read;  // the first of the two goes
    }
    *write++ = *read++;
  }
}

}  // namespace quillet
