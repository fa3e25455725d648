// Faults of the file system around a conversion and an append that Windows arranges its own
// way: a database held open by another program without sharing, and, under Wine, writes that
// fail part-way.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/reliability/fault_fixture.h"

namespace {

namespace t = quillet::test;

using t::kOldDatabase;
using t::manyLines;
using ConversionFaultsWin32 = t::ConversionFaultTest;

TEST_F(ConversionFaultsWin32, ADatabaseHeldWithoutSharingWritesStaysAndGivesMinus6) {
  // Held as another program holds it: sharing nothing, or sharing only reading.
  for (const DWORD sharing : {DWORD{0}, DWORD{FILE_SHARE_READ}}) {
    SCOPED_TRACE(sharing);
    t::writeFile(outputPath, kOldDatabase);
    const int32_t job = prepare("a,b\r\n");
    HANDLE held = CreateFileA(outputPath.c_str(), GENERIC_READ | GENERIC_WRITE, sharing, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(QltDllConv(job, &options), QLT_CONV_OUTPUT);
    CloseHandle(held);
    expectOldDatabaseOnly();
  }
}

// Under Wine a Windows program is a Linux process, and a write beyond Linux's file-size limit
// fails as on a full disk: the one part-way write failure a test can arrange there. The limit is
// set through Linux's own 32-bit system calls, for the length of one call, with the signal that
// such a write raises ignored.
class WineFileSizeLimit {
 public:
  static bool underWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  }

  explicit WineFileSizeLimit(std::uint64_t bytes) {
    previousHandler_ = linuxCall(kSignal, kSigXfsz, kSigIgn, 0, 0);
    linuxCall(kPrlimit64, 0, kRlimitFsize, 0, reinterpret_cast<long>(saved_));
    std::uint64_t lowered[2] = {bytes, saved_[1]};
    set_ = linuxCall(kPrlimit64, 0, kRlimitFsize, reinterpret_cast<long>(lowered), 0) == 0;
  }
  ~WineFileSizeLimit() {
    linuxCall(kPrlimit64, 0, kRlimitFsize, reinterpret_cast<long>(saved_), 0);
    linuxCall(kSignal, kSigXfsz, previousHandler_, 0, 0);
  }
  bool set() const { return set_; }

 private:
  static constexpr long kSignal = 48;
  static constexpr long kPrlimit64 = 340;
  static constexpr long kSigXfsz = 25;
  static constexpr long kSigIgn = 1;
  static constexpr long kRlimitFsize = 1;

  static long linuxCall(long number, long a, long b, long c, long d) {
    long result;
    __asm__ volatile("int $0x80"
                     : "=a"(result)
                     : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d)
                     : "memory");
    return result;
  }

  long previousHandler_ = 0;
  std::uint64_t saved_[2] = {};
  bool set_ = false;
};

TEST_F(ConversionFaultsWin32, AWriteThatFailsPartWayLeavesTheOlderDatabaseAndNoTemporaryFile) {
  if (!WineFileSizeLimit::underWine()) GTEST_SKIP() << "arranged only under Wine";
  const std::string source = manyLines();
  for (const std::uint64_t limit : {0u, 100u, 70000u, 200000u}) {
    SCOPED_TRACE(limit);
    t::writeFile(outputPath, kOldDatabase);
    const int32_t job = prepare(source);
    int32_t status;
    {
      WineFileSizeLimit lowered(limit);
      ASSERT_TRUE(lowered.set());
      status = QltDllConv(job, &options);
    }
    EXPECT_EQ(status, QLT_CONV_OUTPUT);
    EXPECT_EQ(QltDllLastError(), 0);
    expectOldDatabaseOnly();

    DeleteFileA(outputPath.c_str());
    {
      WineFileSizeLimit lowered(limit);
      status = QltDllConv(job, &options);
    }
    EXPECT_EQ(status, QLT_CONV_OUTPUT);
    EXPECT_EQ(t::filesIn(dir.root()), std::vector<std::string>{"source.csv"})
        << "no partial database";
  }
  EXPECT_EQ(QltDllConv(prepare(source), &options), 0) << "with the limit gone it converts";
}

TEST_F(ConversionFaultsWin32, AnAppendWhoseWriteFailsLeavesTheSourceAsItWas) {
  if (!WineFileSizeLimit::underWine()) GTEST_SKIP() << "arranged only under Wine";
  const std::string original = "a,b\r\n";
  const std::string extra = dir.write("extra.csv", std::string(20000, 'x'));
  const int32_t job = prepare(original);
  {
    WineFileSizeLimit lowered(10000);  // the first chunks fit, a later one does not
    ASSERT_TRUE(lowered.set());
    EXPECT_EQ(QltDllAppendFile(job, extra.c_str()), QLT_APPEND_WRITE);
  }
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_WRITE);
  EXPECT_EQ(t::readFile(sourcePath), original) << "no half-appended source";
  EXPECT_EQ(t::readFile(extra).size(), 20000u) << "the file to append is kept";
}

}  // namespace
