// Records read back and written as text wherever their bytes fall against the reader's 64-byte
// blocks and the end of its buffer: texts of every length up to the longest the reader takes,
// and the bytes that make a cell quoted or a record noted at every place of a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/qlt.h"
#include "import/database_file.h"
#include "tests/api/opened_database.h"
#include "tests/import/database_files.h"
#include "tests/support/scratch_dir.h"
#include "text/csv_line.h"

namespace {

namespace t = quillet::test;
using Rows = std::vector<t::Fields>;

constexpr std::size_t kLongest = quillet::import::DatabaseFile::kLongestText;

// size bytes drawn from alphabet by a fixed sequence.
std::string drawn(std::size_t size, std::uint32_t& seed, std::string_view alphabet) {
  std::string s(size, ' ');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = alphabet[(seed >> 16) % alphabet.size()];
  }
  return s;
}

t::Fields labels(std::size_t count) {
  t::Fields out;
  for (std::size_t i = 1; i <= count; ++i) out.push_back("F" + std::to_string(i));
  return out;
}

std::string database(const t::ScratchDir& dir, const std::string& name, const t::Fields& labels,
                     const Rows& rows) {
  t::Table table;
  table.labels = labels;
  table.rows = rows;
  const std::string path = dir.path(name + ".pdb");
  EXPECT_TRUE(t::writeTable(path, table));
  return path;
}

// The records as given, each text checked to be followed by its NUL, and the status that
// ended the reading.
struct Read {
  Rows rows;
  int32_t end = QLT_OK;
};

Read readAll(const std::string& path, bool raw) {
  Read read;
  qlt_database* db = quillet::tests::openDatabase(path, raw);
  if (db == nullptr) return read;
  qlt_record record{};
  record.size = sizeof record;
  while ((read.end = qlt_next_record(db, &record)) == QLT_OK) {
    t::Fields cells;
    for (uint32_t i = 0; i < record.count; ++i) {
      EXPECT_EQ(record.texts[i][record.lengths[i]], '\0');
      cells.emplace_back(record.texts[i], record.lengths[i]);
    }
    read.rows.push_back(cells);
  }
  qlt_close(db);
  return read;
}

TEST(RecordBlocks, EveryTextComesBackWhereverItStands) {
  t::ScratchDir dir;
  // Texts of 0 to 70 bytes, all bytes but NUL among them, in records of 0 to 20 fields: some
  // 2 MB, across the reader's buffer several times, its end inside records at many places.
  std::string alphabet;
  for (int c = 1; c < 256; ++c) alphabet += static_cast<char>(c);
  std::uint32_t seed = 7;
  Rows rows;
  for (std::size_t r = 0; r < 3000; ++r) {
    const std::size_t count = r % 23 == 0 ? r % 21 : 20;
    t::Fields row;
    for (std::size_t f = 0; f < count; ++f)
      row.push_back(drawn((r * 7 + f * 3) % 71, seed, alphabet));
    rows.push_back(row);
  }
  // ASCII records with one byte above ASCII: the first of field 1, the last of the last field,
  // and places between.
  const std::string ascii = alphabet.substr(0, 126);
  for (std::size_t r = 0; r < 300; ++r) {
    t::Fields row;
    for (std::size_t f = 0; f < 20; ++f) row.push_back(drawn(1 + (r + f) % 40, seed, ascii));
    std::string& text = row[r % 3 == 0 ? 0 : r % 3 == 1 ? 19 : r % 20];
    text[r % 3 == 0 ? 0 : text.size() - 1 - (r % 2) * (r % text.size())] = '\xE9';
    rows.push_back(row);
  }
  // The longest text the reader takes, where a record starts in the buffer and where one
  // runs past its end.
  rows.insert(rows.begin() + 2, t::Fields{"a", std::string(kLongest, 'x'), "b"});
  rows.insert(rows.begin() + 2500, t::Fields{std::string(kLongest, 'y')});
  const std::string path = database(dir, "every", labels(20), rows);
  const Read read = readAll(path, true);
  EXPECT_EQ(read.end, QLT_END);
  ASSERT_EQ(read.rows.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(read.rows[r], rows[r]) << "record " << r + 1;
  }
  // In UTF-8 from Windows-1252, an ASCII text stays as it is and any other grows: each byte
  // above ASCII becomes two or more.
  const Read given = readAll(path, false);
  ASSERT_EQ(given.rows.size(), rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_EQ(given.rows[r].size(), rows[r].size());
    for (std::size_t f = 0; f < rows[r].size(); ++f) {
      const std::string& stored = rows[r][f];
      const bool ascii = std::all_of(stored.begin(), stored.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      if (ascii) {
        ASSERT_EQ(given.rows[r][f], stored) << "record " << r + 1 << " field " << f + 1;
      } else {
        ASSERT_GT(given.rows[r][f].size(), stored.size())
            << "record " << r + 1 << " field " << f + 1;
      }
    }
  }
}

TEST(RecordBlocks, ATextLongerThanTheReaderTakesIsDamage) {
  t::ScratchDir dir;
  const t::Fields small = {"one", "two", "three"};
  // From the first record on, at many places of the reader's reads: some hold the record
  // whole, others end inside it.
  for (std::size_t before = 0; before <= 21000; before += 1500) {
    SCOPED_TRACE(std::to_string(before) + " records before");
    Rows rows(before, small);
    rows.push_back({"a", std::string(kLongest + 1, 'x')});
    rows.insert(rows.end(), 100, small);
    const Read read = readAll(database(dir, "long", labels(3), rows), true);
    EXPECT_EQ(read.end, QLT_FAILED);
    EXPECT_EQ(read.rows, Rows(before, small));
  }
}

struct Written {
  int32_t result = -1;
  std::string text;
  std::vector<std::string> notices;
};

int QLT_CALL take(void* context, const char* bytes, uint32_t size) {
  static_cast<Written*>(context)->text.append(bytes, size);
  return 1;
}

void QLT_CALL hear(void* context, int32_t, const char* message) {
  static_cast<Written*>(context)->notices.push_back(message);
}

Written csvOf(const std::string& path, const char* encoding, bool lf, bool raw = false) {
  Written written;
  qlt_database* db = quillet::tests::openDatabase(path, raw);
  if (db == nullptr) return written;
  qlt_csv_options o;
  qlt_csv_init(&o);
  o.encoding = encoding;
  o.lf = lf;
  o.context = &written;
  o.write = take;
  o.notice = hear;
  qlt_report report;
  qlt_report_init(&report);
  written.result = qlt_write_csv(db, &o, &report);
  qlt_close(db);
  return written;
}

// ASCII records written in UTF-8 and in Windows-1252 come out as the same bytes and notes; the
// first are written whole where they can be, the second cell by cell.
TEST(RecordBlocks, RecordsWrittenWholeEqualThoseWrittenCellByCell) {
  t::ScratchDir dir;
  std::uint32_t seed = 11;
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789 ;\t'";
  auto plainRow = [&](std::size_t count) {
    t::Fields row;
    for (std::size_t f = 0; f < count; ++f) row.push_back(drawn((seed >> 8) % 13, seed, letters));
    return row;
  };
  Rows rows;
  // Each byte that makes a cell quoted or the record noted, at each place of a 41-byte text
  // in the first, a middle and the last field: on both sides of every 16-byte step.
  for (const char special : {',', '"', '\r', '\n'}) {
    for (std::size_t at = 0; at < 41; ++at) {
      for (const std::size_t field : {0u, 7u, 19u}) {
        t::Fields row = plainRow(20);
        row[field] = drawn(41, seed, letters);
        row[field][at] = special;
        rows.push_back(row);
        rows.push_back(plainRow(20));
      }
    }
  }
  // Rows of empty cells, rows with fewer fields than labels, or none; one text alone.
  rows.push_back(t::Fields(20));
  rows.push_back(t::Fields(3));
  rows.push_back({});
  rows.push_back(plainRow(3));
  t::Fields last(20);
  last[19] = "z";
  rows.push_back(last);
  t::Fields first(20);
  first[0] = "a";
  rows.push_back(first);
  // Lines about as long as the conversion reads, and one longer.
  const std::size_t reach = quillet::text::kMaxCsvLine / 2;
  for (const std::size_t size : {reach - 60, reach - 31, reach - 30, reach - 29, reach + 10}) {
    t::Fields row(20);
    row[4] = drawn(size, seed, letters);
    rows.push_back(row);
  }
  t::Fields tooLong(20);
  tooLong[0] = drawn(quillet::text::kMaxCsvLine + 5, seed, letters);
  rows.push_back(tooLong);

  // And a database of five labels whose records hold twenty fields, empty beyond or not.
  Rows wide;
  for (std::size_t r = 0; r < 40; ++r) {
    t::Fields row = plainRow(5);
    row.resize(20);
    if (r % 3 == 0) row[5 + r % 15] = "beyond";
    wide.push_back(row);
  }
  const std::string paths[] = {database(dir, "edges", labels(20), rows),
                               database(dir, "wide", labels(5), wide)};
  for (const std::string& path : paths) {
    for (const bool lf : {false, true}) {
      SCOPED_TRACE(path + (lf ? " with LF" : " with CR LF"));
      const Written whole = csvOf(path, "UTF-8", lf);
      const Written cells = csvOf(path, "Windows-1252", lf);
      EXPECT_EQ(whole.result, QLT_INEXACT);
      EXPECT_EQ(whole.result, cells.result);
      EXPECT_EQ(whole.notices, cells.notices);
      EXPECT_EQ(whole.text.size(), cells.text.size());
      EXPECT_TRUE(whole.text == cells.text);
    }
  }
  // What the comparison rests on: plain lines, a row of empty cells, the first CR named.
  const Written whole = csvOf(paths[0], "UTF-8", false);
  EXPECT_NE(whole.text.find("\r\n" + rows[1][0] + "," + rows[1][1] + ","), std::string::npos);
  EXPECT_NE(whole.text.find("\r\n\"\",,,,,,,,,,,,,,,,,,,\r\n"), std::string::npos);
  ASSERT_FALSE(whole.notices.empty());
  EXPECT_EQ(whole.notices[0],
            "record 493 cannot be written faithfully: field 1 holds a carriage return, which a "
            "conversion stores as a line feed");
}

TEST(RecordBlocks, RawTextsAboveAsciiAreWrittenAsTheyStand) {
  t::ScratchDir dir;
  const std::string path = database(
      dir, "raw", labels(3),
      {{"\xE9t\xE9", "\x80", "x"}, {"", "\xFF", ""}, {"\xC3\xA9", "a\rb", ""}, {"", "", ""}});
  const Written w = csvOf(path, nullptr, false, true);
  EXPECT_EQ(w.result, QLT_INEXACT);
  EXPECT_EQ(w.text, "F1,F2,F3\r\n\xE9t\xE9,\x80,x\r\n,\xFF,\r\n\xC3\xA9,\"a\rb\",\r\n\"\",,\r\n");
  EXPECT_EQ(w.notices, std::vector<std::string>{
                           "record 3 cannot be written faithfully: field 2 holds a carriage "
                           "return, which a conversion stores as a line feed"});
}

}  // namespace
