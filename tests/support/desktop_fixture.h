#ifndef QUILLET_TESTS_SUPPORT_DESKTOP_FIXTURE_H
#define QUILLET_TESTS_SUPPORT_DESKTOP_FIXTURE_H

#include <gtest/gtest.h>

#include "aide_client/desktop_folder.h"
#include "api/quillet.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_registry.h"

namespace quillet::test {

// A test of the install aide access: a registry of its own without either "Path" value, the
// library's folder caches empty as at load, and the library's message boxes caught in boxes.
// Header only: it reaches the library's code, which each test program links.
class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() { aide_client::forgetDesktopFolders(); }
  ~DesktopTest() override { aide_client::forgetDesktopFolders(); }

  // Leaves 6 in the last-error cell through a failed append, as a caller's earlier call would.
  static void leaveSixInLastError() {
    ScratchDir dir;
    const int32_t job = QltDllPrep(dir.path("no-such-source.csv").c_str());
    QltDllAppendFile(job, dir.write("extra.csv", "x").c_str());
  }

  TestRegistry registry;
  MessageBoxRecorder boxes;
};

}  // namespace quillet::test

#endif
