#include "platform/message_box.h"

namespace quillet::platform {
namespace {

MessageBoxSink sink = nullptr;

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
