// Writers that cannot write: every operation says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/app_info_block.h"
#include "format/byte_order.h"
#include "format/database_header.h"
#include "format/database_writer.h"
#include "format/field_list.h"
#include "format/record_entry.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::format::RecordCategory;
using quillet::platform::BufferedWriter;
using quillet::platform::File;

// A writing function together with its arguments, reduced to a call that needs only the writer.
struct Operation {
  const char* name;
  std::function<bool(BufferedWriter&)> run;
};

std::vector<Operation> operations() {
  // Static because the returned functions use these arrays without capturing them, after
  // operations has returned. Four entries are what a list with no data records needs; with fewer,
  // writeRecordList would refuse for that reason and hide the closed writer.
  static const std::vector<quillet::format::RecordEntry> entries(4);
  static const std::string_view fields[] = {"a", "b"};
  static const char* const cFields[] = {"a", nullptr};
  namespace f = quillet::format;
  return {
      {"writeHeader", [](BufferedWriter& o) { return f::writeHeader(f::DatabaseHeader{}, o); }},
      {"writeRecordList", [](BufferedWriter& o) { return f::writeRecordList(entries, 0, o); }},
      {"writeAppInfo", [](BufferedWriter& o) { return f::writeAppInfo(f::AppInfoBlock{}, o); }},
      {"writeFieldIndex", [](BufferedWriter& o) { return f::writeFieldIndex(0, o); }},
      {"writeFieldText", [](BufferedWriter& o) { return f::writeFieldText("text", o); }},
      {"writeFieldText, empty", [](BufferedWriter& o) { return f::writeFieldText("", o); }},
      {"writeRecordStart", [](BufferedWriter& o) { return f::writeRecordStart(o); }},
      {"writeRecordEnd", [](BufferedWriter& o) { return f::writeRecordEnd(o); }},
      {"writeFieldList", [](BufferedWriter& o) { return f::writeFieldList(fields, o); }},
      {"writeFieldList, C texts", [](BufferedWriter& o) { return f::writeFieldList(cFields, o); }},
      {"writeFieldList, no fields",
       [](BufferedWriter& o) { return f::writeFieldList(std::span<const std::string_view>(), o); }},
  };
}

class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(quillet::format::probeByteOrder()); }
};

TEST_F(WriteFailure, EveryOperationOnAClosedWriterReturnsFalse) {
  for (const Operation& op : operations()) {
    // A fresh writer for each operation, so that a false result cannot be left over from the one
    // before.
    BufferedWriter closed{File()};
    EXPECT_FALSE(op.run(closed)) << op.name;
  }
}

TEST_F(WriteFailure, EveryDatabaseWriterStepOnAClosedWriterReturnsFalse) {
  BufferedWriter closed{File()};
  quillet::format::DatabaseWriter db(closed, quillet::format::DatabaseHeader{}, 0);
  // The list size is accepted whatever the state of the output, so the failures below come from
  // the closed writer and not from the record count.
  ASSERT_TRUE(db.hasRecordList());
  const std::string_view one[] = {"x"};
  EXPECT_FALSE(db.begin());
  // The steps go on after begin has failed: each must report the failure itself and not rely on
  // the caller having stopped.
  EXPECT_FALSE(db.writeRecord(RecordCategory::kFieldLabels, one));
  EXPECT_FALSE(db.startRecord(RecordCategory::kPreferences));
  EXPECT_FALSE(db.writeField(0, "x"));
  EXPECT_FALSE(db.appendText("y"));
  EXPECT_FALSE(db.endRecord());
  EXPECT_FALSE(db.finish());
}

// A file opened for reading only: the writer takes bytes into its buffer and fails once it
// hands them to the system.
class ReadOnlyWriter : public WriteFailure {
 protected:
  void SetUp() override {
    // The base class chooses the byte order, which overriding SetUp would otherwise skip.
    WriteFailure::SetUp();
    // The file has to exist before it can be opened for reading, and starting empty lets a test
    // show that nothing reached it.
    path_ = dir_.write("readonly.pdb", "");
  }
  BufferedWriter open() { return BufferedWriter(File::openRead(path_.c_str())); }

  quillet::test::ScratchDir dir_;
  std::string path_;
};

TEST_F(ReadOnlyWriter, ASmallDatabaseFailsAtTheRewindAndStaysFailed) {
  BufferedWriter out = open();
  ASSERT_TRUE(out.isOpen());
  quillet::format::DatabaseWriter db(out, quillet::format::DatabaseHeader{}, 1);
  const std::string_view one[] = {"x"};
  EXPECT_TRUE(db.begin()) << "still in the buffer";
  // One data record and the four fixed ones. All are taken because they still fit the buffer, so a
  // true result from writeRecord does not mean that the bytes are on disk.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(db.writeRecord(RecordCategory::kDataRecords, one));
  // The record count is complete, so it is the handing over of the buffer that fails here.
  EXPECT_FALSE(db.finish());
  EXPECT_FALSE(db.endRecord()) << "a failed writer fails every later step";
  EXPECT_FALSE(out.close());
  EXPECT_EQ(quillet::test::readFile(path_), "");
}

TEST_F(ReadOnlyWriter, TheFirstPartToOverflowTheBufferFailsTheBeginning) {
  struct Case {
    const char* what;
    std::size_t dataRecords;
  };
  // Header, list and zero word take 80 + 8 * (n + 4) bytes of the buffer, the block 428 more.
  constexpr std::size_t kBuffer = BufferedWriter::kBufferSize;
  // In the first case header, list and zero word end 200 bytes before the buffer does, and the
  // block runs 228 past it. In the second they end exactly at its end. In the third the list alone
  // is 32 bytes longer than the buffer.
  const Case cases[] = {
      {"the application-info block crosses the buffer's end", (kBuffer - 280) / 8 - 4},
      {"the zero word fills the buffer exactly, the block overflows it", (kBuffer - 80) / 8 - 4},
      {"the record list crosses the buffer's end", kBuffer / 8},
  };
  // A count above the limit would make begin fail for having no record list, without testing the
  // buffer at all.
  static_assert(kBuffer / 8 <= quillet::format::kMaxDataRecords);
  // The divisions in the table must leave no remainder, or the parts would miss the intended
  // positions by a few bytes.
  static_assert((kBuffer - 280) % 8 == 0 && (kBuffer - 80) % 8 == 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BufferedWriter out = open();
    ASSERT_TRUE(out.isOpen());
    quillet::format::DatabaseWriter db(out, quillet::format::DatabaseHeader{}, c.dataRecords);
    ASSERT_TRUE(db.hasRecordList());
    EXPECT_FALSE(db.begin());
  }
}

TEST_F(ReadOnlyWriter, AWriteThatFillsTheBufferFailsAtOnce) {
  // A text as long as the whole buffer cannot wait in it behind the record marker, so the write
  // reaches the file during the call.
  const std::string big(BufferedWriter::kBufferSize, 'x');
  for (const bool viaDatabase : {false, true}) {
    SCOPED_TRACE(viaDatabase ? "DatabaseWriter" : "writeFieldList");
    BufferedWriter out = open();
    ASSERT_TRUE(out.isOpen());
    const std::string_view fields[] = {big};
    if (viaDatabase) {
      quillet::format::DatabaseWriter db(out, quillet::format::DatabaseHeader{}, 0);
      // With no data records the beginning is small enough to stay in the buffer, which leaves the
      // long field as the first thing to fail.
      EXPECT_TRUE(db.begin());
      EXPECT_FALSE(db.writeRecord(RecordCategory::kFieldLabels, fields));
      // A record without fields would need only 8 bytes; it is refused because the writer has
      // already failed.
      EXPECT_FALSE(
          db.writeRecord(RecordCategory::kPreferences, std::span<const std::string_view>()));
    } else {
      EXPECT_FALSE(quillet::format::writeFieldList(fields, out));
      EXPECT_FALSE(quillet::format::writeRecordEnd(out));
    }
    EXPECT_FALSE(out.close());
  }
}

}  // namespace
