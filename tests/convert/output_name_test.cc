/*
 * Runs a table of given paths through outputName and compares each result whole, so both the cut
 * of the extension and the appended .pdb are checked.
 */
#include "convert/options/output_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OutputName, CutsTheFileNamesExtensionOnlyAndAppendsPdb) {
  struct Case {
    std::string given;
    std::string name;
  };
  // A dot counts only behind the last separator, / or \, so my.data stays whole; a leading dot
  // counts too, and .hidden becomes .pdb.
  const Case cases[] = {
      {"", "quillet.pdb"},
      {"C:\\data\\list.csv", "C:\\data\\list.pdb"},
      {"C:\\data\\list", "C:\\data\\list.pdb"},
      {"C:\\my.data\\list", "C:\\my.data\\list.pdb"},
      {".\\list", ".\\list.pdb"},
      {"./list", "./list.pdb"},
      {"/home/ann/my.data/list", "/home/ann/my.data/list.pdb"},
      {"/home/ann/my.data/list.csv", "/home/ann/my.data/list.pdb"},
      {"C:\\my.data/list", "C:\\my.data/list.pdb"},
      {"list.tar.gz", "list.tar.pdb"},
      {"list.pdb", "list.pdb"},
      {"list.", "list.pdb"},
      {".hidden", ".pdb"},
      {"C:\\data\\", "C:\\data\\.pdb"},
      {"plain", "plain.pdb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quillet::convert::outputName(c.given), c.name) << "given " << c.given;
  }
}

}  // namespace
