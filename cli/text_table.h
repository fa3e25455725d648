#ifndef QUILLET_CLI_TEXT_TABLE_H
#define QUILLET_CLI_TEXT_TABLE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

// How many terminal columns UTF-8 text takes: combining marks and zero-width characters none,
// East Asian wide and full-width characters two, every other character one.
std::size_t displayWidth(std::string_view utf8);

// A cell as a terminal shows it: its bytes for the terminal, and the columns they take.
struct ShownText {
  std::string bytes;
  std::size_t width = 0;
};

using ShownRow = std::vector<ShownText>;

// Columns as wide as their widest text, two blanks apart; no line ends in blanks.
class TextTable {
 public:
  void measure(const ShownRow& row);
  std::string line(const ShownRow& row) const;
  std::string rule(std::size_t columns) const;  // a line of dashes under each column

 private:
  std::vector<std::size_t> widths_;
};

}  // namespace quillet::cli

#endif
