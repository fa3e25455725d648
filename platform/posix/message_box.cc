#include "platform/message_box.h"

#include <cstdio>

namespace quillet::platform {

// Without a desktop there is no box to show: the message goes where a terminal user sees it.
void showSystemMessageBox(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
}

}  // namespace quillet::platform
