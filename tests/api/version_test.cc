/*
 * Tests the version cell and the last error, which belong to the whole program and not to a job,
 * so what one test leaves is there for the next.
 */
#include <gtest/gtest.h>

#include "api/quillet.h"

namespace {

// Runs first in its own program, so it sees the library exactly as loaded.
TEST(VersionAndLastError, AtLoadLastErrorIsZeroAndVersionIs101) {
  EXPECT_EQ(QltDllLastError(), 0);
  EXPECT_EQ(Quillet_Dll_Version, 101);
  EXPECT_EQ(QltDllGetVersion(), 101);
}

TEST(VersionAndLastError, ReadingTheLastErrorChangesNothing) {
  EXPECT_EQ(QltDllSetType(0, 1, 'T'), QLT_SET_NO_JOB);
  // The second reading would give 0 if the first had cleared the value.
  EXPECT_EQ(QltDllLastError(), QLT_SET_NO_JOB);
  EXPECT_EQ(QltDllLastError(), QLT_SET_NO_JOB);
}

TEST(VersionAndLastError, GetVersionClearsTheLastError) {
  const int32_t job = QltDllPrep("source.csv");
  ASSERT_NE(job, 0);
  // The job exists here, so the refusal is for the value 'b', not QLT_SET_NO_JOB as with job 0.
  EXPECT_EQ(QltDllSetType(job, 1, 'b'), QLT_SET_BAD_VALUE);
  EXPECT_EQ(QltDllLastError(), QLT_SET_BAD_VALUE);
  EXPECT_EQ(QltDllGetVersion(), 101);
  EXPECT_EQ(QltDllLastError(), 0);
  QltDllReset(0);
}

TEST(VersionAndLastError, GetVersionReportsTheCellAsACallerLeftIt) {
  Quillet_Dll_Version = 202;
  EXPECT_EQ(QltDllGetVersion(), 202);
  // Puts 101 back, as later callers in this program would otherwise still get 202.
  Quillet_Dll_Version = QLT_VERSION;
  EXPECT_EQ(QltDllGetVersion(), 101);
}

TEST(VersionAndLastError, ResetReturnsZeroWhateverItsArgumentAndClearsTheLastError) {
  for (int32_t argument : {0, 1, -1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u)}) {
    // Fails on purpose in each round, so that the zero below comes from this reset and not an
    // earlier one.
    QltDllSetType(0, 1, 'T');
    EXPECT_EQ(QltDllReset(argument), 0) << argument;
    EXPECT_EQ(QltDllLastError(), 0) << argument;
  }
}

}  // namespace
