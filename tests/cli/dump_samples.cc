// Sample databases for the dump command's scenarios, with the exact output each must give:
//   dump_samples write FOLDER        writes the samples and their expected outputs
//   dump_samples same-records A B    exit 0 when A and B hold the same labels and data records
// The records are read here from the files' bytes, independently of the library's reader.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/import/database_files.h"
#include "tests/import/file_records.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace t = quillet::test;
using t::Fields;

t::Table sample() {
  t::Table table;
  table.name = "Sample";
  table.labels = {"Name", "City", "Note"};
  table.info = "Friends, family";
  table.digest = "-123";
  table.types = Fields(20, "T");
  table.types[1] = "Dyyyy-mm-dd";
  table.types[2] = "Tnotes";
  table.lengths = Fields(20, "20");
  table.lengths[1] = "10";
  table.lengths[2] = "";
  table.rows = {
      {"Ann", "Rome", "a,b"}, {"Bob", "", "say \"hi\""}, {"", "", ""}, {"\"q", "tab\there", "x"}};
  return table;
}

const char kSampleTable[] =
    "Database  Sample\n"
    "Info      Friends, family\n"
    "Password  yes\n"
    "Backup    no\n"
    "\n"
    "Field  Label  Type         Length\n"
    "1      Name   T            20\n"
    "2      City   Dyyyy-mm-dd  10\n"
    "3      Note   Tnotes\n"
    "\n"
    "4 records\n"
    "Name  City       Note\n"
    "----  ---------  --------\n"
    "Ann   Rome       a,b\n"
    "Bob              say \"hi\"\n"
    "\n"
    "\"q    tab\\there  x\n";

const char kSampleCsv[] =
    "Name,City,Note\r\n"
    "Ann,Rome,\"a,b\"\r\n"
    "Bob,,\"say \"\"hi\"\"\"\r\n"
    "\"\",,\r\n"
    "\"\"\"q\",tab\there,x\r\n";

t::Table noFields() {
  t::Table table;
  table.name = "Empty";
  table.rows = {{}, {}};
  return table;
}

// Records that comma-separated text cannot carry back as they are.
t::Table unfaithful() {
  t::Table table;
  table.name = "Unfaithful";
  table.labels = {std::string(30, 'K'), ""};
  table.rows = {
      {"x", "one\r\ntwo"}, {std::string(1030, 'L'), "y"}, {"a", "b", "extra"}, {"fine", "too"}};
  return table;
}

t::Table longLine() {
  t::Table table;
  table.name = "Long";
  for (char c = 'A'; c < 'A' + 20; ++c) table.labels.push_back(std::string(1, c));
  table.rows = {Fields(20, std::string(1023, '"')), Fields(20, "short")};
  return table;
}

// Cells that need every rule of the comma-separated text, for the round trip through
// `quillet convert --first-line-labels`. Line breaks are line feeds, as a conversion stores
// them; "\xFF\xFE" is Windows-1252 text that looks like a UTF-16 byte-order mark.
t::Table roundTrip() {
  t::Table table;
  table.name = "Round trip";
  table.labels = {"Name", "Quote\"d", ",comma", "\"Last"};
  table.rows = {{"plain", "a,b", "\"starts", "ends\""},
                {"", "", "", ""},
                {"lone\nLF", "two\n\nLF", "\nlead", "trail\n"},
                {"\xFF\xFE", " spaced ", "\"\"", ","},
                {"x", "", "", ""},
                {"", "", "", "y"},
                {"", "\"a,b\"", "", ""},
                {"a", "b", "c,d", ""},
                {"\n", "\n", "a\nb\nc", "\n\n"},
                {std::string(1023, 'w'), std::string(1000, '"'), std::string(1023, ','), ""},
                {"", "", "", ""},
                {"", "", "", ""}};
  return table;
}

// The damaged, foreign and cut files, byte by byte.
std::string damaged() {
  std::string bad = t::body({"two", "2"});
  bad[2] = 'X';
  t::RawDatabase db;
  db.records = {{t::kLabels, t::body({"A", "B"})},
                {t::kData, t::body({"one", "1"})},
                {t::kData, bad},
                {t::kData, t::body({"three", "3"})}};
  return t::rawFile(db);
}

std::string foreign() {
  t::RawDatabase db;
  db.creator = "Othr";
  db.records = {{t::kLabels, t::body({"A"})}};
  return t::rawFile(db);
}

// A database whose file ends inside the third entry of its record list.
std::string cutList() {
  t::RawDatabase db;
  db.records = {
      {t::kLabels, t::body({"A"})}, {t::kData, t::body({"one"})}, {t::kData, t::body({"two"})}};
  return t::rawFile(db).substr(0, 78 + 8 * 2 + 5);
}

bool write(const std::string& folder) {
  const std::string base = folder + "/";
  struct Named {
    const char* name;
    t::Table table;
  };
  const Named tables[] = {{"sample.pdb", sample()},
                          {"nofields.pdb", noFields()},
                          {"unfaithful.pdb", unfaithful()},
                          {"longline.pdb", longLine()},
                          {"roundtrip.pdb", roundTrip()}};
  for (const Named& n : tables) {
    if (!t::writeTable(base + n.name, n.table)) {
      std::fprintf(stderr, "cannot write %s%s\n", base.c_str(), n.name);
      return false;
    }
  }
  t::writeFile(base + "damaged.pdb", damaged());
  t::writeFile(base + "foreign.pdb", foreign());
  t::writeFile(base + "cut.pdb", cutList());
  t::writeFile(base + "sample.table", kSampleTable);
  t::writeFile(base + "sample.csv", kSampleCsv);
  return true;
}

// The labels and the data records, in list order, as the file's bytes hold them.
std::vector<Fields> records(const std::string& file) {
  const t::FileRecords held = t::fileRecords(file);
  std::vector<Fields> out;
  if (held.labels) {
    out.push_back(*held.labels);
    out.back().insert(out.back().begin(), "(labels)");
  }
  out.insert(out.end(), held.data.begin(), held.data.end());
  return out;
}

std::string shown(const Fields& fields) {
  std::string s;
  for (const std::string& f : fields) {
    s += "[";
    for (const char c : f) {
      const auto u = static_cast<unsigned char>(c);
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      s += (u < 0x20 || u >= 0x7F) ? std::string(hex) : std::string(1, c);
    }
    s += "]";
  }
  return s;
}

int sameRecords(const std::string& a, const std::string& b) {
  const std::vector<Fields> left = records(t::readFile(a));
  const std::vector<Fields> right = records(t::readFile(b));
  int differences = 0;
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::string l = i < left.size() ? shown(left[i]) : "(none)";
    const std::string r = i < right.size() ? shown(right[i]) : "(none)";
    if (l != r) {
      std::fprintf(stderr, "record %zu differs:\n  %s\n  %s\n", i, l.c_str(), r.c_str());
      ++differences;
    }
  }
  if (left.empty()) std::fprintf(stderr, "%s holds no records\n", a.c_str());
  return differences == 0 && !left.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "write") return write(args[1]) ? 0 : 1;
  if (args.size() == 3 && args[0] == "same-records") return sameRecords(args[1], args[2]);
  std::fprintf(stderr, "usage: dump_samples write FOLDER | same-records A B\n");
  return 2;
}
