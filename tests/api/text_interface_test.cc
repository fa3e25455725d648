// The text interface (qlt.h) as a program calls it: what it detects and reports, that a source
// already in the library's form gives QltDllConv's bytes, refusals with their place, structs of
// older sizes, progress and cancelling, and two conversions on two threads at once.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api/qlt.h"
#include "tests/convert/conversion_fixture.h"

namespace {

using quillet::test::ConversionTest;
using quillet::test::expectedBytes;
using quillet::test::ExpectedConversion;
using quillet::test::filesIn;
using quillet::test::readFile;
using quillet::test::writeFile;

class TextInterface : public ConversionTest {};

// Converts bytes as source.txt with o (source and output set here) and gives the result.
int32_t convertBytes(quillet::test::ScratchDir& dir, const std::string& bytes,
                     qlt_convert_options o, qlt_report& report, const std::string& output) {
  const std::string source = dir.write("source.txt", bytes);
  o.source = source.c_str();
  o.output = output.c_str();
  if (o.name == nullptr) o.name = "Contacts";
  qlt_report_init(&report);
  return qlt_convert(&o, &report);
}

qlt_convert_options defaults() {
  qlt_convert_options o;
  qlt_convert_init(&o);
  return o;
}

TEST_F(TextInterface, ReportsWhatItFoundAndWritesTheRows) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* encoding;
    int32_t encodingOrigin;
    char separator;
    int32_t lineEnds;
  };
  const Case cases[] = {
      {"UTF-8, LF, semicolons", "a;b\n\xC3\xA9;d\n", "UTF-8", QLT_FOUND, ';', QLT_LINES_LF},
      {"UTF-16LE with its mark, CR LF, tabs",
       std::string("\xFF\xFE"
                   "a\0\t\0b\0\r\0\n\0\xE9\0\t\0d\0\r\0\n\0",
                   22),
       "UTF-16LE", QLT_MARKED, '\t', QLT_LINES_CRLF},
      {"Windows-1252 assumed (too little to tell), CR, commas", "a,b\r\xE9,d\r", "Windows-1252",
       QLT_ASSUMED, ',', QLT_LINES_CR},
  };
  ExpectedConversion expected;
  expected.labels = {"Field01", "Field02"};
  expected.rows = {{"a", "b"}, {"\xE9", "d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qlt_report report;
    ASSERT_EQ(convertBytes(dir, c.bytes, defaults(), report, outputPath), QLT_OK) << report.message;
    EXPECT_STREQ(report.encoding, c.encoding);
    EXPECT_EQ(report.encoding_origin, c.encodingOrigin);
    EXPECT_EQ(report.separator, c.separator);
    EXPECT_EQ(report.separator_origin, QLT_FOUND);
    EXPECT_EQ(report.line_ends, c.lineEnds);
    EXPECT_EQ(report.rows, 2u);
    EXPECT_EQ(report.fields, 2u);
    EXPECT_EQ(report.records, 2u);
    EXPECT_STREQ(report.message, "");
    EXPECT_EQ(output(), expectedBytes(expected));
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.txt"}))
        << "no copy of the source is left behind";
  }
}

// Rows of plain and quoted cells, some blank, enough to fill many pieces of the source.
std::string manyRows(int count) {
  std::string rows;
  for (int i = 0; i < count; ++i) {
    rows += i % 7 == 3    ? "\"q,\"\"" + std::to_string(i) + "\",x\r\n"
            : i % 11 == 5 ? ",,\r\n"
                          : "cell" + std::to_string(i) + ",b,," + std::to_string(i * 31) + "\r\n";
  }
  return rows;
}

TEST_F(TextInterface, ASourceInTheLibrarysFormGivesTheBytesOfQltDllConv) {
  const std::string sources[] = {
      "a,b\r\nc,d\r\n",
      "Name,Phone\r\n\"Doe, Jane\",\"5\"\"\"\r\n,,\r\nx\r\n",
      "one\r\n\r\ntwo\r\n\r\n",
      "\"a\"\"b\",c,\r\n\"\",\r\n",
      "\"a,b\",\"\"\r\nc\r\n",  // a quoted empty cell at the end still counts as a field
      "a,b,,\r\n,,\r\n\r\nc,,d\r\n,,\r\n",  // no quotes: the plan's lines are the file's
      manyRows(30000),  // rows across the ends of the pieces the source is read in
  };
  for (const bool firstLine : {false, true}) {
    for (const std::string& source : sources) {
      SCOPED_TRACE(source);
      options.firstLineHasLabels = firstLine ? 1 : 0;
      ASSERT_EQ(convert(source), 0);
      const std::string legacy = output();
      qlt_convert_options o = defaults();
      o.first_line_labels = firstLine;
      qlt_report report;
      ASSERT_EQ(convertBytes(dir, source, o, report, outputPath), QLT_OK) << report.message;
      EXPECT_EQ(output(), legacy);
      // With LF line ends the text layer makes the lines itself: the same database.
      std::string lineFeeds;
      for (const char c : source) {
        if (c != '\r') lineFeeds += c;
      }
      ASSERT_EQ(convertBytes(dir, lineFeeds, o, report, outputPath), QLT_OK) << report.message;
      EXPECT_EQ(output(), legacy) << "with LF line ends";
    }
  }
}

// The first text of the database's last record, as UTF-8.
std::string lastRecordsFirstText(const std::string& path) {
  qlt_read_options o;
  qlt_read_init(&o);
  o.path = path.c_str();
  qlt_database* db = nullptr;
  qlt_report report;
  qlt_report_init(&report);
  if (qlt_open(&o, &db, &report) != QLT_OK) return "cannot open: " + std::string(report.message);
  std::string last = "no record";
  qlt_record record;
  record.size = sizeof record;
  while (qlt_next_record(db, &record) == QLT_OK) last = record.texts[0];
  qlt_close(db);
  return last;
}

// A source is judged by its first piece when that is ASCII; a byte beyond ASCII further on
// has the whole judged again, as if it had been examined first.
TEST_F(TextInterface, ABytePastAnAsciiStartDecidesTheSetAsAtTheStart) {
  struct Case {
    const char* what;
    std::string last;  // the last row, after more than 64 KiB of ASCII rows
    const char* encoding;
  };
  const Case cases[] = {
      {"ASCII throughout", "x,y\r\n", "Windows-1252"},
      {"UTF-8 at the end", "\xC3\xA9,y\r\n", "UTF-8"},
      {"Windows-1252 at the end", "\xE9,y\r\n", "Windows-1252"},
  };
  std::string start;
  for (int row = 0; start.size() <= 100 * 1024; ++row)
    start += "row" + std::to_string(row) + ",b\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qlt_report report;
    ASSERT_EQ(convertBytes(dir, start + c.last, defaults(), report, outputPath), QLT_OK)
        << report.message;
    EXPECT_STREQ(report.encoding, c.encoding);
    EXPECT_EQ(lastRecordsFirstText(outputPath), c.last.substr(0, c.last.find(',')) == "x"
                                                    ? std::string("x")
                                                    : std::string("\xC3\xA9"));
  }
}

std::string manyB(int rows) {
  std::string text;
  for (int i = 0; i < rows; ++i) text += "b\n";
  return text;
}

std::string asUtf16Le(const std::string& ascii) {
  std::string bytes;
  for (const char c : ascii) bytes += std::string{c, '\0'};
  return bytes;
}

TEST_F(TextInterface, ARefusalSaysWhereAndWhatToDoAndWritesNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t row, column;
    const char* advice;
  };
  const Case cases[] = {
      {"21 columns", "a\n" + std::string(20, ',') + "x\n", 2, 0, "--columns"},
      {"a quote never closed", "a,b\nc,\"d\n", 2, 2, "quote"},
      {"a character the device cannot hold", "a,b\nc,\xC5\x82\n", 2, 2, "--device-encoding"},
      // The reading of rows stops at the row too long; the bytes after it are read all the same.
      {"bytes of no UTF-16 past a row too long",
       "\xFF\xFE" + asUtf16Le("a\n" + std::string(1100 * 1024, 'x') + "\n" + manyB(100000)) +
           std::string("\x00\xDC", 2),
       0, 0, "are no UTF-16LE text"},
  };
  writeFile(outputPath, "an older database");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qlt_report report;
    EXPECT_EQ(convertBytes(dir, c.bytes, defaults(), report, outputPath), QLT_REFUSED);
    EXPECT_EQ(report.result, QLT_REFUSED);
    EXPECT_EQ(report.row, c.row);
    EXPECT_EQ(report.column, c.column);
    EXPECT_NE(std::string(report.message).find(c.advice), std::string::npos) << report.message;
    EXPECT_EQ(readFile(outputPath), "an older database");
  }
}

TEST_F(TextInterface, StructsOfAnOlderSizeAreReadAndWrittenOnlyAsFarAsTheyReach) {
  qlt_convert_options o = defaults();
  o.size = offsetof(qlt_convert_options, raw);  // a caller built before the later fields
  o.raw = 1;                                    // beyond its size: never read
  o.progress = reinterpret_cast<qlt_progress_fn>(1);
  o.notice = reinterpret_cast<qlt_notice_fn>(1);
  qlt_report report;
  qlt_report_init(&report);
  report.size = offsetof(qlt_report, row);
  std::memset(report.message, 'x', sizeof report.message);
  const std::string source = dir.write("source.txt", "a;b\n");
  o.source = source.c_str();
  o.output = outputPath.c_str();
  o.name = "Contacts";
  EXPECT_EQ(qlt_convert(&o, &report), QLT_OK);
  EXPECT_EQ(report.records, 1u);
  EXPECT_EQ(report.message[0], 'x') << "beyond the caller's report: not written";

  qlt_convert_options unset{};
  EXPECT_EQ(qlt_convert(&unset, nullptr), QLT_REFUSED);
}

int QLT_CALL stopAtOnce(void* context, uint32_t done, uint32_t total) {
  static_cast<std::vector<uint32_t>*>(context)->push_back(done);
  (void)total;
  return 0;
}

int QLT_CALL goOn(void* context, uint32_t done, uint32_t total) {
  static_cast<std::vector<uint32_t>*>(context)->push_back(done);
  return done <= total ? 1 : 0;
}

// Rows made into the library's lines (semicolons) and rows that are their own lines (commas
// with LF line ends, read by a walk of plain rows) are counted alike.
TEST_F(TextInterface, ProgressIsHeardAndCancellingLeavesTheOlderFile) {
  for (const char* separator : {";", ","}) {
    SCOPED_TRACE(separator);
    std::string rows;
    for (int i = 0; i < 10000; ++i) rows += std::to_string(i) + separator + "x\n";
    std::vector<uint32_t> heard;
    qlt_convert_options o = defaults();
    o.progress = goOn;
    o.context = &heard;
    qlt_report report;
    ASSERT_EQ(convertBytes(dir, rows, o, report, outputPath), QLT_OK);
    EXPECT_EQ(heard, (std::vector<uint32_t>{4096, 8192, 10000}));
    EXPECT_EQ(report.records, 10000u);

    writeFile(outputPath, "an older database");
    heard.clear();
    o.progress = stopAtOnce;
    EXPECT_EQ(convertBytes(dir, rows, o, report, outputPath), QLT_CANCELLED);
    EXPECT_EQ(heard, (std::vector<uint32_t>{4096}));
    EXPECT_EQ(readFile(outputPath), "an older database");
    EXPECT_EQ(filesIn(dir.root()), (std::vector<std::string>{"out.pdb", "source.txt"}));
  }
}

TEST_F(TextInterface, TwoConversionsOnTwoThreadsAtOnceBothWriteTheirOwn) {
  // Each thread converts its own source many times, so that the two overlap.
  struct Work {
    std::string source, output, rows;
    std::string expected;
    bool allOk = true;
  };
  Work work[2];
  for (int t = 0; t < 2; ++t) {
    ExpectedConversion e;
    e.labels = {"Field01", "Field02"};
    std::string text;
    for (int i = 0; i < 3000; ++i) {
      std::string a = std::to_string(t);
      a += '-';
      a += std::to_string(i);
      std::string b = "\xE9";
      b += std::to_string(i);
      text.append(a).append(";\xC3\xA9").append(std::to_string(i)).append("\n");
      e.rows.push_back({a, b});
    }
    work[t].source = dir.write("source" + std::to_string(t) + ".txt", text);
    work[t].output = dir.path("out" + std::to_string(t) + ".pdb");
    work[t].expected = expectedBytes(e);
  }
  auto run = [](Work* w) {
    for (int round = 0; round < 20; ++round) {
      qlt_convert_options o;
      qlt_convert_init(&o);
      o.source = w->source.c_str();
      o.output = w->output.c_str();
      o.name = "Contacts";
      if (qlt_convert(&o, nullptr) != QLT_OK || readFile(w->output) != w->expected) {
        w->allOk = false;
      }
    }
  };
  std::thread first(run, &work[0]);
  std::thread second(run, &work[1]);
  first.join();
  second.join();
  EXPECT_TRUE(work[0].allOk);
  EXPECT_TRUE(work[1].allOk);
}

}  // namespace

namespace {

struct HeardRow {
  uint32_t row;
  std::vector<std::string> cells;
};

void QLT_CALL hearRow(void* context, uint32_t row, uint32_t count, const char* const* cells) {
  HeardRow heard{row, {}};
  for (uint32_t i = 0; i < count; ++i) heard.cells.emplace_back(cells[i]);
  static_cast<std::vector<HeardRow>*>(context)->push_back(heard);
}

}  // namespace

// check: the report a conversion would give and the rows as they would be stored (in UTF-8,
// as many as asked), nothing written; a caller of the earlier size never asks for it.
TEST_F(TextInterface, CheckReportsAndGivesTheRowsWithoutWriting) {
  std::vector<HeardRow> rows;
  qlt_convert_options o = defaults();
  o.check = 1;
  o.row = hearRow;
  o.context = &rows;
  o.rows_wanted = 2;
  o.first_line_labels = 1;
  o.device_encoding = "Windows-1250";
  writeFile(outputPath, "an older database");
  qlt_report report;
  ASSERT_EQ(convertBytes(dir,
                         "Name;Town\r\n\"Ann\";\xC5\x81\xC3\xB3"
                         "d\xC5\xBA\r\nBob;Ko\r\nCy;Be\r\n",
                         o, report, outputPath),
            QLT_OK)
      << report.message;
  EXPECT_EQ(report.fields, 2u);
  EXPECT_EQ(report.records, 3u);
  EXPECT_EQ(report.parts, 1u);
  EXPECT_EQ(report.separator, ';');
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].row, 0u);
  EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"Name", "Town"}));
  EXPECT_EQ(rows[1].row, 1u);
  EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"Ann",
                                                     "\xC5\x81\xC3\xB3"
                                                     "d\xC5\xBA"}));
  EXPECT_EQ(rows[2].row, 2u);
  EXPECT_EQ(readFile(outputPath), "an older database");

  o.size = offsetof(qlt_convert_options, check);
  rows.clear();
  ASSERT_EQ(convertBytes(dir, "a;b\r\n1;2\r\n", o, report, outputPath), QLT_OK) << report.message;
  EXPECT_TRUE(rows.empty());
  EXPECT_NE(readFile(outputPath), "an older database");
}
