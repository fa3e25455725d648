// The dump table's columns line up by what a terminal shows, not by bytes.
#include "cli/text_table.h"

#include <gtest/gtest.h>

namespace {

using quillet::cli::displayWidth;
using quillet::cli::ShownRow;
using quillet::cli::TextTable;

TEST(TextTableTest, WidthCountsColumnsATerminalShows) {
  EXPECT_EQ(displayWidth(""), 0u);
  EXPECT_EQ(displayWidth("K\xC3\xB6ln"), 4u);               // two bytes, one column
  EXPECT_EQ(displayWidth("Ko\xCC\x88ln"), 4u);              // o and a combining diaeresis
  EXPECT_EQ(displayWidth("\xE6\x9D\xB1\xE4\xBA\xAC"), 4u);  // two wide characters
  EXPECT_EQ(displayWidth("\xEF\xBC\xA1"
                         "b"),
            3u);  // a full-width A, then b
  EXPECT_EQ(displayWidth("a\xE2\x80\x8B"
                         "b"),
            2u);  // a zero-width space between
}

TEST(TextTableTest, ColumnsAlignByWidthAndLinesEndWithoutBlanks) {
  auto cell = [](const char* text) { return quillet::cli::ShownText{text, displayWidth(text)}; };
  const ShownRow rows[] = {{cell("City"), cell("Name")},
                           {cell("\xE6\x9D\xB1\xE4\xBA\xAC"), cell("Ann")},
                           {cell("K\xC3\xB6ln"), cell("")},
                           {cell(""), cell("Bob")}};
  TextTable table;
  for (const ShownRow& row : rows) table.measure(row);
  EXPECT_EQ(table.line(rows[0]), "City  Name");
  EXPECT_EQ(table.rule(2), "----  ----");
  EXPECT_EQ(table.line(rows[1]), "\xE6\x9D\xB1\xE4\xBA\xAC  Ann");
  EXPECT_EQ(table.line(rows[2]), "K\xC3\xB6ln");
  EXPECT_EQ(table.line(rows[3]), "      Bob");
}

}  // namespace
