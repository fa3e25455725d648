#ifndef QUILLET_PLATFORM_MESSAGE_BOX_H
#define QUILLET_PLATFORM_MESSAGE_BOX_H

namespace quillet::platform {

// Where message boxes go instead of the system's own when set.
using MessageBoxSink = void (*)(const char* text, const char* caption);

// Shows a message box without owner window and with an OK button only, and returns when it is
// dismissed; on systems without such boxes, caption and text go to standard error. When a sink
// is set, the box goes to the sink alone.
void showMessageBox(const char* text, const char* caption);

// Sends the calling thread's message boxes to sink (nullptr: the system's own boxes) and gives
// the sink that was set before on it. Tests use it to see each box's text and caption.
MessageBoxSink setMessageBoxSink(MessageBoxSink sink);

// The system's own box, as showMessageBox shows it without a sink.
void showSystemMessageBox(const char* text, const char* caption);

}  // namespace quillet::platform

#endif
