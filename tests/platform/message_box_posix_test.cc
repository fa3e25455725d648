// Without a desktop, a message box is its caption and text on standard error.
#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "tests/support/message_boxes.h"

namespace {

using quillet::platform::showMessageBox;

// The text is the first argument and the caption the second, but the line printed begins with the
// caption.
TEST(MessageBox, GoesToStandardErrorWithItsCaption) {
  ::testing::internal::CaptureStderr();
  showMessageBox("Failed to load InstAide.dll", "Error 1");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error 1: Failed to load InstAide.dll\n");
}

// The capture spans both boxes, so the final comparison also proves that the recorded one never
// reached standard error. The inner block ends the recorder's life before the second box is shown.
TEST(MessageBox, ASinkTakesTheBoxesInsteadUntilItIsRemoved) {
  ::testing::internal::CaptureStderr();
  {
    quillet::test::MessageBoxRecorder recorder;
    showMessageBox("text", "caption");
    EXPECT_EQ(recorder.boxes(), (std::vector<quillet::test::MessageBox>{{"text", "caption"}}));
  }
  showMessageBox("after", "again");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "again: after\n");
}

}  // namespace
