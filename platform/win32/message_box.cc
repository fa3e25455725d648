/*
 * Shows a box with no owner window and waits until the user dismisses it.
 */
#include "platform/message_box.h"

#include <windows.h>

namespace quillet::platform {

void showSystemMessageBox(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}

}  // namespace quillet::platform
