// Conversions that find no memory for their line buffers, record room or record list. This program
// refuses the nothrow array allocations, which all of them use, through nothrowArrayHook: the
// one of a given size, since buffers of files may come from those kept by earlier ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "convert/compose/record_room.h"
#include "convert/scan/read_line.h"
#include "format/record_entry.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/support/nothrow_arrays.h"

namespace {

// The size of the nothrow array allocation to refuse, and how many of that size were asked for
// since it was set; 0 refuses none.
std::size_t refusedSize = 0;
int refusals = 0;

bool grantArray(std::size_t bytes) {
  if (refusedSize == 0 || bytes != refusedSize) return true;
  ++refusals;
  return false;
}

[[maybe_unused]] const bool hooked = (quillet::test::nothrowArrayHook = grantArray, true);

// The line buffers (two lines), the room for one composed record, and the record list of a
// source of two records (four records besides the data).
constexpr std::size_t kLineBuffersSize = 2 * quillet::convert::kLineBufferSize;
constexpr std::size_t kRecordListSize = (2 + 4) * sizeof(quillet::format::RecordEntry);

using quillet::test::ConversionTest;
using quillet::test::filesIn;
using quillet::test::readFile;
using quillet::test::writeFile;

class ConversionMemory : public ConversionTest {
 protected:
  ~ConversionMemory() override { refusedSize = 0; }
};

TEST_F(ConversionMemory, NoMemoryForTheLinesTheRecordRoomOrTheRecordListGivesMinus4) {
  struct Case {
    const char* what;
    std::size_t size;  // of the allocation refused
  };
  const Case cases[] = {{"the line buffers", kLineBuffersSize},
                        {"the record room", quillet::convert::kLineRecordRoom},
                        {"the record list", kRecordListSize}};
  writeFile(outputPath, "an older database");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t job = prepare("a,b\r\nc,d\r\n");
    refusedSize = c.size;
    refusals = 0;
    EXPECT_EQ(QltDllConv(job, &options), QLT_CONV_NO_MEMORY);
    refusedSize = 0;
    EXPECT_EQ(refusals, 1) << "the allocation was not made as this test expects";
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
  refusedSize = quillet::convert::kLineRecordRoom;
  refusals = 0;
  EXPECT_EQ(QltDllConv(job, &options), 0);
  refusedSize = 0;
  EXPECT_EQ(refusals, 0) << "a record room was asked for";
}

}  // namespace
