// The N=TEXT items of `quillet convert`'s field options (--label, --type, --length,
// --type-data), by field: what each item puts where, and which items are refused.
#include "text/field_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace text = quillet::text;

// Feeds lists of N=TEXT items to the parser, which fills one optional text per field and returns a
// refusal, empty when it took every item. The first test compares only the returned string, and
// the second looks into the slots after a successful parse. Field N lies at index N - 1.
struct Row {
  const char* name;
  std::vector<std::string> items;
  // Opens the refusal and, for a malformed item, returns in its example: T under --type ends with
  // --type 1=TEXT.
  const char* option;
  const char* refusal;  // exactly; "" when every item is taken
};

TEST(FieldTextsTest, ItemsGoToTheirFieldsOrAreRefused) {
  const Row rows[] = {
      {"two fields",
       {"2=Stra\xC3\x9F"
        "e",
        "20=B"},
       "--label",
       ""},
      {"a text holding '='", {"1=a=b"}, "--type-data", ""},
      {"an empty text", {"3="}, "--length", ""},
      {"field 21",
       {"21=x"},
       "--label",
       "--label 21=x: give a field number from 1 to 20, then '=' and the text, as in --label "
       "1=TEXT"},
      {"field 0",
       {"0=x"},
       "--label",
       "--label 0=x: give a field number from 1 to 20, then '=' and the text, as in --label "
       "1=TEXT"},
      {"no '='",
       {"T"},
       "--type",
       "--type T: give a field number from 1 to 20, then '=' and the text, as in --type 1=TEXT"},
      {"no number",
       {"=T"},
       "--type",
       "--type =T: give a field number from 1 to 20, then '=' and the text, as in --type 1=TEXT"},
      {"a field twice",
       {"1=2", "1=3"},
       "--length",
       "--length 1: field 1 is given twice; give each field once"},
  };
  for (const Row& row : rows) {
    // New for each row, so that a field filled by one row can't count as given in the next.
    text::FieldTexts texts;
    EXPECT_EQ(text::parseFieldTexts(row.items, row.option, texts), row.refusal) << row.name;
  }
}

TEST(FieldTextsTest, EachTextLandsInItsFieldWhole) {
  text::FieldTexts texts;
  // Only the first '=' divides an item, so 20=x=y gives field 20 the text x=y.
  ASSERT_EQ(text::parseFieldTexts({"2=Name", "20=x=y", "5="}, "--label", texts), "");
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    const bool given = i == 1 || i == 19 || i == 4;
    EXPECT_EQ(texts[i].has_value(), given) << "field " << i + 1;
  }
  EXPECT_EQ(*texts[1], "Name");
  EXPECT_EQ(*texts[19], "x=y");
  // An empty text still counts as given: 5= fills its slot with an empty string, while a field not
  // named has no value.
  EXPECT_EQ(*texts[4], "");
}

}  // namespace
