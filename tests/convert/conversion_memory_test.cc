// Conversions that find no memory for their line buffers, record room or record list. This program
// refuses the nothrow array allocations, which all of them use, through nothrowArrayHook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/support/nothrow_arrays.h"

namespace {

// Counts down the nothrow array allocations still granted; -1 grants them all.
int arraysGranted = -1;

bool grantArray() {
  if (arraysGranted == 0) return false;
  if (arraysGranted > 0) --arraysGranted;
  return true;
}

[[maybe_unused]] const bool hooked = (quillet::test::nothrowArrayHook = grantArray, true);

using quillet::test::ConversionTest;
using quillet::test::filesIn;
using quillet::test::readFile;
using quillet::test::writeFile;

class ConversionMemory : public ConversionTest {
 protected:
  ~ConversionMemory() override { arraysGranted = -1; }
};

TEST_F(ConversionMemory, NoMemoryForTheLinesTheRecordRoomOrTheRecordListGivesMinus4) {
  struct Case {
    const char* what;
    int granted;  // nothrow array allocations granted before the one refused
  };
  // The conversion's own, in order: the source's read buffer, the line buffers, the room for
  // one composed record, the output's write buffer, the record list.
  const Case cases[] = {{"the line buffers", 1}, {"the record room", 2}, {"the record list", 4}};
  writeFile(outputPath, "an older database");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t job = prepare("a,b\r\nc,d\r\n");
    arraysGranted = c.granted;
    EXPECT_EQ(QltDllConv(job, &options), QLT_CONV_NO_MEMORY);
    arraysGranted = -1;
    EXPECT_EQ(QltDllLastError(), 0);
    EXPECT_EQ(readFile(outputPath), "an older database");
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}));
  }
  const int32_t job = prepare("a,b\r\nc,d\r\n");
  EXPECT_EQ(QltDllConv(job, &options), 0) << "with memory granted the same job converts";
}

TEST_F(ConversionMemory, ASourceOfOnlyBlankLinesNeedsNoRecordRoom) {
  options.skipBlankLines = 1;
  const int32_t job = prepare("\r\n,,\r\n");
  arraysGranted = 4;  // the source's, the lines' and the output's buffers and the record list
  EXPECT_EQ(QltDllConv(job, &options), 0);
  arraysGranted = -1;
}

}  // namespace
