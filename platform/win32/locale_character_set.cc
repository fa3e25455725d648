#include <windows.h>

#include "platform/character_set.h"

namespace quillet::platform {

// A console shows its output code page; a file or pipe gets UTF-8.
const CharacterSet& terminalCharacterSet() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) return utf8Set();
  const CharacterSet* set = characterSetOfCodePage(GetConsoleOutputCP());
  return set != nullptr ? *set : utf8Set();
}

// The tool reads its command line in UTF-16 and passes it on in UTF-8.
const CharacterSet& argumentCharacterSet() { return utf8Set(); }

}  // namespace quillet::platform
