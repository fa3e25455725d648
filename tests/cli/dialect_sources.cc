// Writes the source files of the dialect scenario into a folder:
//   dialect_sources FOLDER
// Each is a file as a user's program writes it; some hold bytes a CMake script cannot write.
#include <cstdio>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

// The name is a plain literal, but the content is a std::string because it carries its own size:
// it can hold 00 bytes, as the UTF-16 sources need, and can be built at run time, as the wide and
// long ones are.
struct Source {
  const char* name;
  std::string bytes;
};

// Zero times gives an empty string. The longest use, 100000 rows of 11 bytes, comes to 1100000
// bytes.
std::string repeated(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// One row of numbered cells, counted from 1: three columns with prefix "c" give c1,c2,c3 and a CR
// LF, and an empty prefix leaves the bare numbers 1,2,3.
std::string wide(std::size_t columns, const char* prefix) {
  std::string row;
  for (std::size_t i = 1; i <= columns; ++i) {
    // The comma goes before each cell but the first, so the row does not end in an extra empty
    // cell.
    if (i > 1) row.push_back(',');
    row.append(prefix);
    row.append(std::to_string(i));
  }
  return row + "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is taken; otherwise nothing is written and the exit code is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialect_sources FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  // Content with a 00 inside is built with an explicit length, since a string made from the bare
  // literal would end at the first 00. A letter that is also a hex digit must not directly follow
  // a \x escape, which would swallow it; hence \x64 for the d after \xB3.
  const Source sources[] = {
      {"lf-utf8.csv", "Name,City\nAnn,K\xC3\xB6ln\nBob,Z\xC3\xBCrich\n"},
      {"cr.csv", "Name,City\rAnn,K\xF6ln\rBob,Z\xFCrich\r"},
      {"library-form.csv",
       "Name,City,Note\r\nAnn,K\xF6ln,\"Say \"\"hi\"\"\"\r\n\r\n\"B, "
       "Bob\",Z\xFCrich,\"two\nlines\"\r\n"},
      {"semicolon.csv", "Name;City;Price\r\nAnn;K\xC3\xB6ln;\"1;5\"\r\nBob;Z\xC3\xBCrich;2,5\r\n"},
      {"tab.csv", "Name\tCity\nAnn\tK\xC3\xB6ln\n"},
      {"bar.csv", "Name|City\nAnn|K\xC3\xB6ln\n"},
      {"bom-utf8.csv", "\xEF\xBB\xBFName,City\r\nAnn,K\xC3\xB6ln\r\nBob,Z\xC3\xBCrich\r\n"},
      {"utf16le.csv", std::string("\xFF\xFEN\0a\0m\0e\0,\0C\0i\0t\0y\0\r\0\n\0A\0n\0n\0,\0K\0\xF6\0"
                                  "l\0n\0\r\0\n\0",
                                  42)},
      {"utf16be.csv", std::string("\xFE\xFF\0N\0a\0m\0e\0,\0C\0i\0t\0y\0\n\0A\0n\0n\0,\0K\0\xF6\0l"
                                  "\0n\0\n",
                                  38)},
      {"quoted-crlf.csv", "Name,Note\r\n\"Ann\",\"line one\r\nline two\"\r\nBob,\"x\ry\"\r\n"},
      {"wide.csv", wide(25, "c") + wide(25, "")},
      {"extra.csv", "Name,City\r\nAnn,Rome,extra\r\nBob,Paris\r\nCid,Oslo,x,y\r\n"},
      {"long-row.csv", "Name\r\n" + std::string(20550, 'x') + "\r\n"},
      {"long-label.csv", "Name,An unusually long label here\r\nAnn,1\r\n"},
      {"unheld.csv", "Name,City\nAnn,\xC5\x81\xC3\xB3\x64\xC5\xBA\n"},
      {"empty.csv", ""},
      {"labels-only.csv", "Name,City\r\n"},
      {"zero-byte.csv", std::string("Name,City\r\nAnn,R\0me\r\n", 22)},
      {"unclosed.csv", "Name,City\r\nAnn,\"Rome\r\nBob,Paris\r\n"},
      // A quote never closed, with more than a row may take after it.
      {"unclosed-long.csv", "Name,City\r\n\"Ann,Rome\r\n" + repeated("Bob,Paris\r\n", 100000)},
  };
  for (const Source& source : sources) quillet::test::writeFile(folder + source.name, source.bytes);
  return 0;
}
