#ifndef QUILLET_TESTS_API_APPEND_FAULT_JOB_H
#define QUILLET_TESTS_API_APPEND_FAULT_JOB_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "api/quillet.h"
#include "tests/support/scratch_dir.h"

namespace quillet::test {

// A job on a short source and a file of 20,000 bytes to append to it: more than the first
// chunks of a copy, so that a limit of 10,000 bytes fails the append part-way.
struct AppendFaultJob {
  static constexpr std::size_t kExtraSize = 20000;
  ScratchDir dir;
  std::string original = "a,b\r\n";
  std::string source = dir.write("source.csv", original);
  std::string extra = dir.write("extra.csv", std::string(kExtraSize, 'x'));
  std::int32_t job = (QltDllReset(0), QltDllPrep(source.c_str()));

  ~AppendFaultJob() { QltDllReset(0); }

  // After a failed append: the source as it was, the file to append kept.
  void expectBothUntouched() const {
    EXPECT_EQ(readFile(source), original) << "no half-appended source";
    EXPECT_EQ(readFile(extra).size(), kExtraSize) << "the file to append is kept";
  }
};

}  // namespace quillet::test

#endif
