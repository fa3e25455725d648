// The golden databases that `quillet convert` must write (tests/cli/golden), checked against
// layouts built independently of the library, and against the library's own conversion of the
// same sources with the same settings as the command's.
#include <gtest/gtest.h>

#include <string>

#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"

namespace {

using quillet::test::ConversionTest;
using quillet::test::expectedBytes;
using quillet::test::ExpectedConversion;
using quillet::test::readFile;
using quillet::test::setSlot;

const std::string kSourceDir = QUILLET_TEST_SOURCE_DIR;

std::string golden(const char* name) { return readFile(kSourceDir + "/tests/cli/golden/" + name); }

// convert examples/contacts.csv --first-line-labels --name Contacts --type 3=T --length 1=40
//   --type-data 5=multi --password-file (first line "secret") --info "Customer contacts" --backup
ExpectedConversion contacts() {
  ExpectedConversion e;
  e.attributes = 0x0008;
  e.labels = {"Name", "Company", "Phone", "Email", "Notes"};
  e.preferences[0] = "Customer contacts";
  e.preferences[1] = "-2119948191";
  e.types[2] = "T";
  e.types[4] = "tmulti";
  e.lengths[0] = "40";
  e.rows = {
      {"Berger, Anna", "Nordlicht Caf\xE9", "+49 40 555 0101", "anna@nordlicht.example",
       "Prefers \"Anni\", calls after 5"},
      {"Bob Okafor", "", "+44 20 5550 0102", "bob@okafor.example", ""},
      {"M\xFCller, J\xF6rg", "M\xFCller & S\xF6hne", "+49 89 555 0103", "",
       "Orders: paper, ink, toner"},
      {"Chlo\xE9 Martin", "Atelier Martin", "+33 1 55 50 01 04", "chloe@martin.example",
       "Met at the fair"},
  };
  return e;
}

// convert list.data.csv --label 1=Item --label 3=Price --type 2=I --length 2=5 --skip-blank
ExpectedConversion list() {
  ExpectedConversion e;
  e.name = "list.data";
  e.labels = {"Item", "Field02", "Price"};
  e.types[1] = "I";
  e.lengths[1] = "5";
  e.rows = {{"apples", "3", "0.50"}, {"pears", "", "1.20"}};
  return e;
}

TEST(GoldenFiles, HoldWhatTheirSettingsAsk) {
  EXPECT_EQ(golden("contacts.pdb"), expectedBytes(contacts()));
  EXPECT_EQ(golden("list.data.pdb"), expectedBytes(list()));
}

using GoldenConversion = ConversionTest;

TEST_F(GoldenConversion, TheLibraryWritesTheGoldenFiles) {
  const int32_t job = QltDllPrep((kSourceDir + "/examples/contacts.csv").c_str());
  ASSERT_EQ(QltDllSetTypeData(job, 5, "multi"), 0);
  options.firstLineHasLabels = 1;
  options.backupFlag = 1;
  setSlot(options.fieldTypes[2], "T");
  setSlot(options.fieldLengths[0], "40");
  setSlot(options.password, "secret");
  setSlot(options.infoText, "Customer contacts");
  ASSERT_EQ(QltDllConv(job, &options), 0);
  EXPECT_EQ(output(), golden("contacts.pdb"));

  options = quillet::test::conversionOptions(outputPath);
  setSlot(options.databaseName, "list.data");
  setSlot(options.fieldLabels[0], "Item");
  setSlot(options.fieldLabels[2], "Price");
  setSlot(options.fieldTypes[1], "I");
  setSlot(options.fieldLengths[1], "5");
  options.skipBlankLines = 1;
  ASSERT_EQ(convert("apples,3,0.50\r\n\r\npears,,1.20\r\n"), 0);
  EXPECT_EQ(output(), golden("list.data.pdb"));
}

}  // namespace
