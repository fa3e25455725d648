#ifndef QUILLET_TESTS_RELIABILITY_FAULT_FIXTURE_H
#define QUILLET_TESTS_RELIABILITY_FAULT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/conversion_fixture.h"

namespace quillet::test {

inline const std::string kOldDatabase = "an older database, to be kept";

// A source large enough that its database is written in several buffers.
inline std::string manyLines() {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "some,fields,of a line\r\n";
  return text;
}

// A conversion whose failure must leave the older database and nothing else in its folder.
class ConversionFaultTest : public ConversionTest {
 protected:
  void expectOldDatabaseOnly() {
    EXPECT_EQ(readFile(outputPath), kOldDatabase);
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.csv"}))
        << "no temporary file is left";
  }
};

}  // namespace quillet::test

#endif
