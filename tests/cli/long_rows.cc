// Sources of one long row for the long-rows scenario, and the check of what a database made of
// one holds:
//   long_rows source FILE LENGTH KIND crlf|lf   a label row, then the row, each with that line end
//   long_rows record FILE LENGTH KIND           exit 0 when the database FILE holds that row's cell
//                                               as its one data record, whole
// LENGTH is the number of characters of the row's line in the library's form (as `quillet convert`
// writes it, without the line end). KIND is the row's one cell: plain; quoted, holding a comma so
// that it stays quoted; or break, ending in a line break, quoted in the source and written plain.
// The records are read from the file's bytes, since the library's reader gives 1024 characters of
// a text at most.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/import/file_records.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace t = quillet::test;

// Letters that tell every place in the text from its neighbours, so that a cut shows.
std::string letters(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

struct Row {
  std::string cell;    // as the database should hold it
  std::string source;  // the row as the source file holds it, without its line end
};

// The texts are built by appending, which GCC 12 for i686 does not mistake for an overlapping
// copy as it does the concatenations.
bool rowOf(const std::string& kind, std::size_t length, Row& row) {
  if (kind == "plain") {
    row.cell = letters(length);
    row.source = row.cell;
    return true;
  }
  if (kind == "quoted") {
    row.cell = ",";
    row.cell.append(letters(length - 3));
  } else if (kind == "break") {
    row.cell = letters(length - 1);
    row.cell.push_back('\n');
  } else {
    return false;
  }
  row.source = "\"";
  row.source.append(row.cell).push_back('"');
  return true;
}

int checkRecord(const std::string& path, const Row& row) {
  const t::FileRecords held = t::fileRecords(t::readFile(path));
  if (held.data.size() != 1 || held.data[0].size() != 1 || held.data[0][0] != row.cell) {
    std::fprintf(stderr, "%s holds %zu data records:", path.c_str(), held.data.size());
    for (const t::Fields& fields : held.data) {
      std::fprintf(stderr, " [%zu fields,", fields.size());
      for (const std::string& field : fields) std::fprintf(stderr, " %zu characters", field.size());
      std::fprintf(stderr, "]");
    }
    std::fprintf(stderr, "; one of one field of %zu characters expected\n", row.cell.size());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Row row;
  const std::size_t length = args.size() >= 3 ? std::strtoul(args[2].c_str(), nullptr, 10) : 0;
  if (args.size() >= 4 && length > 3 && rowOf(args[3], length, row)) {
    if (args.size() == 5 && args[0] == "source" && (args[4] == "crlf" || args[4] == "lf")) {
      const std::string end = args[4] == "crlf" ? "\r\n" : "\n";
      std::string text = "Text";
      text.append(end).append(row.source).append(end);
      t::writeFile(args[1], text);
      return 0;
    }
    if (args.size() == 4 && args[0] == "record") return checkRecord(args[1], row);
  }
  std::fprintf(stderr,
               "usage: long_rows source FILE LENGTH plain|quoted|break crlf|lf\n"
               "       long_rows record FILE LENGTH plain|quoted|break\n");
  return 2;
}
