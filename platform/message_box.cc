#include "platform/message_box.h"

namespace quillet::platform {
namespace {

// Each thread has its own, so that a call that hides its boxes for a while (the install
// facts' probe) hides no other thread's.
thread_local MessageBoxSink sink = nullptr;

}  // namespace

void showMessageBox(const char* text, const char* caption) {
  if (sink != nullptr) {
    sink(text, caption);
  } else {
    showSystemMessageBox(text, caption);
  }
}

MessageBoxSink setMessageBoxSink(MessageBoxSink replacement) {
  const MessageBoxSink previous = sink;
  sink = replacement;
  return previous;
}

}  // namespace quillet::platform
