#ifndef QUILLET_PLATFORM_WIN32_SYSTEM_ERROR_TEXT_H
#define QUILLET_PLATFORM_WIN32_SYSTEM_ERROR_TEXT_H

#include <windows.h>

#include <string>

namespace quillet::platform {

// The system's words for error, without the line end and full stop it ends them with; empty
// when it has none.
inline std::string systemErrorText(DWORD error) {
  char text[256] = "";
  // The count written, not a NUL, ends the text: a failed call promises nothing of the buffer.
  const DWORD written = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, error, 0, text, sizeof text, nullptr);
  std::string words(text, written < sizeof text ? written : 0);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  return words;
}

}  // namespace quillet::platform

#endif
