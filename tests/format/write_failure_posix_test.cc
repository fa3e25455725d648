// Writing a database to a device that is always full (POSIX only).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "format/byte_order.h"
#include "format/database_writer.h"

namespace {

using quillet::format::DatabaseHeader;
using quillet::format::DatabaseWriter;
using quillet::format::RecordCategory;
using quillet::platform::BufferedWriter;
using quillet::platform::File;

TEST(WriteFailurePosix, ADatabaseOnAFullDeviceReportsTheFailedWrite) {
  ASSERT_TRUE(quillet::format::probeByteOrder());
  struct Case {
    const char* what;
    std::size_t dataRecords;
    std::size_t fieldSize;
    bool failsBeforeFinish;
  };
  // Six records of 248 bytes and the 556 bytes before them make 2044 in the first case. The second
  // writes 24 records of 20048 bytes, so the device sees a write before finish is reached.
  const Case cases[] = {
      {"everything fits the buffer: the rewind fails", 2, 10, false},
      {"records overflow the buffer: a record fails", 20, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opening this device succeeds; writes to it fail for lack of space, so the error appears only
    // when buffered bytes are handed over.
    BufferedWriter out(File::create("/dev/full"));
    ASSERT_TRUE(out.isOpen());
    DatabaseWriter db(out, DatabaseHeader{}, c.dataRecords);
    const std::string text(c.fieldSize, 'v');
    const std::vector<std::string_view> fields(20, text);
    bool allTaken = db.begin();
    bool failedOnce = false;
    // Runs to the full record count, so that finish cannot fail merely for missing records.
    for (std::size_t i = 0; i < c.dataRecords + 4; ++i) {
      const bool taken = db.writeRecord(RecordCategory::kDataRecords, fields);
      // Once one record has failed, all later ones must fail as well, even if they would fit the
      // buffer.
      if (failedOnce) {
        EXPECT_FALSE(taken) << "record " << i << " after a failure";
      }
      failedOnce = failedOnce || !taken;
      allTaken = allTaken && taken;
    }
    EXPECT_EQ(!allTaken, c.failsBeforeFinish);
    EXPECT_FALSE(db.finish());
    EXPECT_FALSE(out.close());
  }
}

}  // namespace
