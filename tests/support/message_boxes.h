#ifndef QUILLET_TESTS_SUPPORT_MESSAGE_BOXES_H
#define QUILLET_TESTS_SUPPORT_MESSAGE_BOXES_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"

namespace quillet::test {

struct MessageBox {
  std::string text;
  std::string caption;
  bool operator==(const MessageBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const MessageBox& box) {
  return out << "[" << box.caption << "] " << box.text;
}

// Catches the library's message boxes for the life of the holder, in the order shown, instead
// of showing them. Header only: it reaches the library's code, which each test program links.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder() : previous_(platform::setMessageBoxSink(&record)) { shown().clear(); }
  ~MessageBoxRecorder() { platform::setMessageBoxSink(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  // The boxes shown so far; take() also forgets them.
  const std::vector<MessageBox>& boxes() const { return shown(); }
  std::vector<MessageBox> take() { return std::exchange(shown(), {}); }

 private:
  static std::vector<MessageBox>& shown() {
    static std::vector<MessageBox> boxes;
    return boxes;
  }
  static void record(const char* text, const char* caption) { shown().push_back({text, caption}); }
  platform::MessageBoxSink previous_;
};

}  // namespace quillet::test

#endif
