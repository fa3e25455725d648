// How the output replaces an older file on Windows: files that are read-only or held open by
// another program stay as they are, and, under Wine, writes that fail part-way leave the older
// file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "platform/file.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/convert/output_faults.h"
#include "tests/support/wine_faults.h"

namespace {

using quillet::test::filesIn;
using quillet::test::kOldDatabase;
using quillet::test::readFile;
using quillet::test::WineFileSizeLimit;
using quillet::test::writeFile;

using ConversionOutputWin32 = quillet::test::OutputFaultTest;

TEST_F(ConversionOutputWin32, AReadOnlyTargetGivesMinus6AndStays) {
  writeFile(outputPath, kOldDatabase);
  ASSERT_TRUE(SetFileAttributesA(outputPath.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(convert("a\r\n"), QLT_CONV_OUTPUT);
  ASSERT_TRUE(SetFileAttributesA(outputPath.c_str(), FILE_ATTRIBUTE_NORMAL));
  expectOldDatabaseOnly();
}

// A handle on the target as another program holds it: through the library's own exclusive
// open, or opened for reading and writing sharing nothing, or sharing only reading.
class HeldTarget {
 public:
  HeldTarget(const std::string& path, int how) {
    if (how < 0) {
      exclusive_ = quillet::platform::File::openExclusive(path.c_str());
    } else {
      handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, static_cast<DWORD>(how),
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
  }
  ~HeldTarget() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldTarget(const HeldTarget&) = delete;
  HeldTarget& operator=(const HeldTarget&) = delete;
  bool held() const { return exclusive_.isOpen() || handle_ != INVALID_HANDLE_VALUE; }

 private:
  quillet::platform::File exclusive_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConversionOutputWin32, ATargetHeldByAnotherProgramGivesMinus6AndStays) {
  struct Case {
    const char* what;
    int how;  // the sharing of CreateFileA; -1 for the library's exclusive open
  };
  const Case cases[] = {
      {"held exclusively", -1},
      {"held sharing nothing", 0},
      {"held sharing only reading", FILE_SHARE_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(outputPath, kOldDatabase);
    const int32_t job = prepare("a\r\n");
    {
      HeldTarget held(outputPath, c.how);
      ASSERT_TRUE(held.held());
      EXPECT_EQ(QltDllConv(job, &options), QLT_CONV_OUTPUT);
    }
    expectOldDatabaseOnly();
    EXPECT_EQ(QltDllConv(job, &options), 0) << "once it is let go";
    EXPECT_NE(readFile(outputPath), kOldDatabase);
  }
}

TEST_F(ConversionOutputWin32, AWriteThatFailsPartWayLeavesTheOlderDatabaseAndNoTemporaryFile) {
  if (!WineFileSizeLimit::underWine()) GTEST_SKIP() << "arranged only under Wine";
  expectPartWayFailuresToLeaveTheOlderDatabase([&](std::uint64_t limit, int32_t job) {
    WineFileSizeLimit lowered(limit);
    EXPECT_TRUE(lowered.set());
    return QltDllConv(job, &options);
  });
}

}  // namespace
