#ifndef QUILLET_TESTS_CONVERT_OUTPUT_FAULTS_H
#define QUILLET_TESTS_CONVERT_OUTPUT_FAULTS_H

// What a conversion whose output cannot be written must leave, and the writes that fail
// part-way, shared by the POSIX and the Windows side of the output's tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"

namespace quillet::test {

inline const std::string kOldDatabase = "an older database";

// A write that fails part-way: a source of lines copies of line, converted with the file-size
// limit at limit bytes. The smaller source's database needs several write buffers; the larger
// one's is written in many more.
struct PartWayFailure {
  int lines;
  const char* line;
  std::uint64_t limit;

  std::string source() const {
    std::string text;
    for (int i = 0; i < lines; ++i) text += line;
    return text;
  }
};

inline const std::vector<PartWayFailure>& partWayFailures() {
  static const std::vector<PartWayFailure> rows = {
      {5000, "some,fields,of a line\r\n", 0},
      {5000, "some,fields,of a line\r\n", 100},
      {5000, "some,fields,of a line\r\n", 70000},
      {5000, "some,fields,of a line\r\n", 200000},
      {20000, "a field,another field,and a third\r\n", 200},
      {20000, "a field,another field,and a third\r\n", 100000},
  };
  return rows;
}

class OutputFaultTest : public ConversionTest {
 protected:
  // The folder holds the source and the older database exactly as they were: nothing was
  // written, no temporary file is left.
  void expectOldDatabaseOnly() {
    EXPECT_EQ(readFile(outputPath), kOldDatabase);
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}))
        << "no temporary file is left";
  }

  // Converts every row of partWayFailures(), each with and without an older database in the
  // output's place. convertWithin(limit, job) converts job with the limit in force.
  void expectPartWayFailuresToLeaveTheOlderDatabase(
      const std::function<int32_t(std::uint64_t limit, int32_t job)>& convertWithin) {
    for (const PartWayFailure& row : partWayFailures()) {
      SCOPED_TRACE(testing::Message() << row.lines << " lines, limit " << row.limit);
      const std::string source = row.source();
      writeFile(outputPath, kOldDatabase);
      const int32_t job = prepare(source);  // the source is written before the limit
      EXPECT_EQ(convertWithin(row.limit, job), QLT_CONV_OUTPUT);
      EXPECT_EQ(QltDllLastError(), 0);
      expectOldDatabaseOnly();

      std::filesystem::remove(outputPath);
      EXPECT_EQ(convertWithin(row.limit, job), QLT_CONV_OUTPUT);
      EXPECT_EQ(filesIn(dir.root()), std::vector<std::string>{"source.csv"})
          << "no partial database";

      EXPECT_EQ(QltDllConv(job, &options), 0) << "with the limit gone the same job converts";
    }
  }
};

}  // namespace quillet::test

#endif
