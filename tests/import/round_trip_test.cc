// The conversion cases converted with QltDllConv and read back: every cell the conversion wrote
// comes back through the slot and the packed functions, and the header holds what the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/convert/conversion_cases.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/import/database_files.h"
#include "tests/import/file_records.h"
#include "tests/import/read_back.h"

namespace {

namespace t = quillet::test;
using t::Fields;
using Rows = std::vector<Fields>;

constexpr std::size_t kLongestText = 1024;  // the most the reader gives of any text

Fields cut(Fields cells, std::size_t longest) {
  for (std::string& c : cells) c.resize(std::min(c.size(), longest));
  return cells;
}

// Records as the reader gives them with count slots: cut to what it gives, padded or shortened
// to count cells.
Rows asRead(const Rows& rows, std::size_t count) {
  Rows out;
  for (const Fields& row : rows) out.push_back(t::padded(cut(row, kLongestText), count));
  return out;
}

// Conversions as a typical desktop program asks for them, into a database the reader opens.
class RoundTrip : public t::ConversionTest {
 protected:
  ~RoundTrip() override { QltDllImportClose(); }
};

TEST_F(RoundTrip, EveryConvertedSourceReadsBackCellForCell) {
  for (const t::ConversionCase& c : t::conversionCases()) {
    SCOPED_TRACE(c.what);
    options = t::conversionOptions(outputPath);
    t::setSlot(options.databaseName, "Round trip");
    t::applyCase(c, options);
    ASSERT_EQ(convert(c.source), 0);

    ImportHeader header;
    ASSERT_EQ(QltDllImportOpen(outputPath.c_str(), &header), 0);
    const int fields = static_cast<int>(c.labels.size());
    EXPECT_EQ(header.labelCount, fields);
    for (int i = 0; i < fields; ++i) {
      EXPECT_EQ(header.fieldLabels[i], c.labels[i].substr(0, 25)) << "label " << i + 1;
    }
    EXPECT_STREQ(header.databaseName, "Round trip");

    // Slots and packed buffers for exactly the database's fields, and for all 20.
    const std::size_t asked = static_cast<std::size_t>(std::max(fields, 1));
    EXPECT_EQ(t::readAllSlots(static_cast<int32_t>(asked)), asRead(c.rows, asked));
    EXPECT_EQ(t::readAllPacked(static_cast<int32_t>(asked)), asRead(c.rows, asked));
    EXPECT_EQ(t::readAllSlots(20), asRead(c.rows, 20));
    EXPECT_EQ(t::readAllPacked(20, 20 * 1025), asRead(c.rows, 20));
    EXPECT_EQ(QltDllImportClose(), 0);
  }
}

TEST_F(RoundTrip, TheHeaderAndTheWholeTypeTextsComeBack) {
  t::setSlot(options.infoText, "Line one\r\nLine two");
  t::setSlot(options.password, "secret");
  t::setSlot(options.fieldTypes[0], "Text");
  t::setSlot(options.fieldTypes[1], "Integer");
  t::setSlot(options.fieldLengths[0], "25");
  t::setSlot(options.fieldLengths[19], "999");
  const int32_t job = prepare("Name,Phone\r\nAnn,1\r\n");
  const std::string data(1020, 'd');
  ASSERT_EQ(QltDllSetTypeData(job, 1, data.c_str()), 0);
  ASSERT_EQ(QltDllSetTypeData(job, 2, "max=9"), 0);
  options.firstLineHasLabels = 1;
  ASSERT_EQ(QltDllConv(job, &options), 0);
  const t::FileRecords held = t::fileRecords(output());
  ASSERT_TRUE(held.preferences && held.types && held.lengths);

  ImportHeader header;
  ASSERT_EQ(QltDllImportOpen(outputPath.c_str(), &header), 0);
  EXPECT_STREQ(header.infoText, "Line one \nLine two");
  EXPECT_EQ(std::string(header.passwordDigest), held.preferences->at(1));
  EXPECT_FALSE(held.preferences->at(1).empty());
  EXPECT_EQ(std::string(header.fieldTypes[0]), "Textdddd");
  EXPECT_STREQ(header.fieldTypes[1], "Intemax=");
  EXPECT_STREQ(header.fieldLengths[0], "25");
  EXPECT_STREQ(header.fieldLengths[19], "999");
  ASSERT_EQ(held.types->size(), 20u);
  for (int32_t field = 1; field <= 20; ++field) {
    char whole[1025];
    ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, field), 0) << field;
    EXPECT_EQ(std::string(whole), held.types->at(field - 1)) << field;
  }
  char whole[1025];
  ASSERT_EQ(QltDllGetOneFieldType(whole, sizeof whole, 1), 0);
  EXPECT_EQ(std::string(whole), "Text" + data) << "type code and type data, 1024 characters";
  EXPECT_EQ(t::readAllSlots(2), (Rows{{"Ann", "1"}}));
}

}  // namespace
