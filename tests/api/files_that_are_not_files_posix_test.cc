// Every export that opens a file the caller names refuses, at once, what is not a regular file:
// a FIFO nobody writes to would block the open, a device such as /dev/zero would be read for
// ever (and /dev/full, as an append's source, would take the appended text nowhere), and a
// folder reads nothing. Each call runs in a child with an alarm, so that a call that
// blocks fails the test instead of hanging it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/support/posix_faults.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::runInChild;

// What the call gave, or kChildFailed when the alarm (or anything else) ended it.
std::int32_t within10Seconds(const std::function<std::int32_t()>& call) {
  return runInChild([&] {
    alarm(10);
    return call();
  });
}

TEST(FilesThatAreNotFiles, AreRefusedAtOnceByEveryExportThatOpensThem) {
  quillet::test::ScratchDir dir;
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.root().string();
  const std::string source = dir.write("source.csv", "a,b\r\n");
  const std::string output = dir.path("out.pdb");

  for (const std::string& path :
       {fifo, std::string("/dev/zero"), std::string("/dev/full"), folder}) {
    SCOPED_TRACE(path);
    // As a conversion's source.
    EXPECT_EQ(within10Seconds([&] {
                ConversionOptions options = quillet::test::conversionOptions(output);
                return QltDllConv(QltDllPrep(path.c_str()), &options);
              }),
              QLT_CONV_SOURCE);
    // As the database to read.
    EXPECT_EQ(within10Seconds([&] {
                ImportHeader header;
                std::memset(&header, 0, sizeof header);
                return QltDllImportOpen(path.c_str(), &header);
              }),
              QLT_OPEN_FILE);
    // As the file to append, and as the job's source an append writes to.
    EXPECT_EQ(
        within10Seconds([&] { return QltDllAppendFile(QltDllPrep(source.c_str()), path.c_str()); }),
        QLT_APPEND_OPEN_FILE);
    EXPECT_EQ(
        within10Seconds([&] { return QltDllAppendFile(QltDllPrep(path.c_str()), source.c_str()); }),
        QLT_APPEND_OPEN_SOURCE);
  }
  EXPECT_EQ(quillet::test::readFile(source), "a,b\r\n");
}

}  // namespace
