// Every export that opens a file the caller names refuses what is no file on a disk: a device
// such as NUL (which would read as empty) or a folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(FilesThatAreNotFiles, AreRefusedByEveryExportThatOpensThem) {
  quillet::test::ScratchDir dir;
  const std::string source = dir.write("source.csv", "a,b\r\n");
  const std::string output = dir.path("out.pdb");
  for (const std::string& path : {std::string("NUL"), dir.root().string()}) {
    SCOPED_TRACE(path);
    ConversionOptions options = quillet::test::conversionOptions(output);
    EXPECT_EQ(QltDllConv(QltDllPrep(path.c_str()), &options), QLT_CONV_SOURCE);
    ImportHeader header;
    std::memset(&header, 0, sizeof header);
    EXPECT_EQ(QltDllImportOpen(path.c_str(), &header), QLT_OPEN_FILE);
    EXPECT_EQ(QltDllAppendFile(QltDllPrep(source.c_str()), path.c_str()), QLT_APPEND_OPEN_FILE);
    EXPECT_EQ(QltDllAppendFile(QltDllPrep(path.c_str()), source.c_str()), QLT_APPEND_OPEN_SOURCE);
    QltDllReset(0);
  }
  EXPECT_EQ(quillet::test::readFile(source), "a,b\r\n");
}

}  // namespace
