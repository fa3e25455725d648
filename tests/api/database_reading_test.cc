// Reading databases back through the text interface (qlt.h): the front and every record whole,
// in UTF-8 or raw, bytes of no character escaped and counted, files that are no database,
// damaged records, and several databases open at once on several threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "api/qlt.h"
#include "tests/api/opened_database.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::readFile;
using quillet::test::ScratchDir;
using quillet::test::writeFile;

using Rows = std::vector<std::vector<std::string>>;

// Converts text (UTF-8, semicolons, a label line) into name.pdb and gives its path.
std::string database(const ScratchDir& dir, const std::string& name, const std::string& text,
                     const char* device = nullptr) {
  const std::string source = dir.write(name + ".txt", text);
  const std::string output = dir.path(name + ".pdb");
  qlt_convert_options o;
  qlt_convert_init(&o);
  o.source = source.c_str();
  o.output = output.c_str();
  o.first_line_labels = 1;
  o.device_encoding = device;
  qlt_report report;
  qlt_report_init(&report);
  // An EXPECT, because an ASSERT cannot be used in a function that returns a value. After a failed
  // conversion the path is still returned, and the test goes on to fail where it reads the file.
  EXPECT_EQ(qlt_convert(&o, &report), QLT_OK) << report.message;
  return output;
}

// Every record's texts, and the bytes given as escapes in all of them.
Rows records(qlt_database* db, std::size_t* undecodable = nullptr) {
  Rows rows;
  qlt_record record{};
  // The caller states the structure's size before the first call; the same record is then used for
  // each call of the loop.
  record.size = sizeof record;
  int32_t status;
  while ((status = qlt_next_record(db, &record)) == QLT_OK) {
    // Records are numbered from 1, while rows still holds only those before this one.
    EXPECT_EQ(record.number, rows.size() + 1);
    std::vector<std::string> cells;
    for (uint32_t i = 0; i < record.count; ++i) {
      // Built from pointer and length, so a cell keeps its bytes even if there is a NUL among
      // them.
      cells.emplace_back(record.texts[i], record.lengths[i]);
    }
    rows.push_back(cells);
    // Adds to the caller's count without clearing it, so the caller starts it at 0.
    if (undecodable != nullptr) *undecodable += record.undecodable;
  }
  // The loop ends on whatever is not QLT_OK; this tells the proper end from a reading that failed.
  EXPECT_EQ(status, QLT_END);
  return rows;
}

TEST(DatabaseReading, TheFrontAndEveryRecordComeBackWhole) {
  ScratchDir dir;
  const std::string longCell(5000, 'x');
  const std::string path =
      database(dir, "people", "Name;City\nAnn;Z\xC3\xBCrich\nBob;" + longCell + "\n");
  qlt_database* db = quillet::tests::openDatabase(path);
  ASSERT_NE(db, nullptr);
  qlt_database_info info{};
  info.size = sizeof info;
  ASSERT_EQ(qlt_info(db, &info), QLT_OK);
  EXPECT_STREQ(info.name, "people");
  EXPECT_STREQ(info.creator, "Qlt1");
  EXPECT_EQ(info.fields, 2u);
  EXPECT_EQ(info.records, 2u);
  EXPECT_STREQ(info.labels[1], "City");
  EXPECT_STREQ(info.types[0], "t");
  EXPECT_STREQ(info.lengths[1], "80");
  EXPECT_STREQ(info.password_digest, "");
  EXPECT_EQ(records(db), (Rows{{"Ann", "Z\xC3\xBCrich"}, {"Bob", longCell}}))
      << "texts longer than the legacy slots come whole";
  qlt_close(db);

  // The same file read raw gives the one byte \\xFC that the conversion stored for the two UTF-8
  // bytes of the ü.
  db = quillet::tests::openDatabase(path, true);
  EXPECT_EQ(records(db), (Rows{{"Ann", "Z\xFCrich"}, {"Bob", longCell}})) << "raw: the bytes";
  qlt_close(db);

  std::size_t undecodable = 0;
  // Now the stored bytes are taken for UTF-8. A lone \\xFC is no character there, so it comes back
  // as the four characters of an escape, counted once; the rest of the text is unharmed.
  db = quillet::tests::openDatabase(path, false, "UTF-8");
  EXPECT_EQ(records(db, &undecodable), (Rows{{"Ann", "Z\\xFCrich"}, {"Bob", longCell}}));
  EXPECT_EQ(undecodable, 1u);
  qlt_close(db);
}

TEST(DatabaseReading, WhatIsNoDatabaseOrIsDamagedIsSaid) {
  ScratchDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    int32_t result;
    const char* words;
  };
  std::string otherCreator = readFile(database(dir, "a", "x\n1\n"));
  // Puts four bytes in place of the creator in the database header, so the length stays the same
  // and nothing but the creator is different.
  otherCreator.replace(64, 4, "Othr");
  const Case cases[] = {
      {"a text file", "Name,City\r\n", QLT_REFUSED, "no database"},
      {"another program's database", otherCreator, QLT_REFUSED, "not a quillet database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.write("file.pdb", c.bytes);
    qlt_read_options o;
    qlt_read_init(&o);
    o.path = path.c_str();
    // Starts as a pointer that is not null, so the null found afterwards must have been set by
    // qlt_open.
    qlt_database* db = reinterpret_cast<qlt_database*>(1);
    qlt_report report;
    qlt_report_init(&report);
    EXPECT_EQ(qlt_open(&o, &db, &report), c.result);
    EXPECT_EQ(db, nullptr);
    EXPECT_NE(std::string(report.message).find(c.words), std::string::npos) << report.message;
  }

  // A record whose marker is damaged stops the reading there.
  std::string damaged = readFile(database(dir, "b", "x\n1\n2\n"));
  // The search runs from the end, so it finds the marker of the last of the two records and leaves
  // the first one readable.
  const std::size_t second = damaged.rfind("\xFF\xFF\xFF\x01");
  ASSERT_NE(second, std::string::npos);
  damaged[second] = 'X';
  qlt_database* db = quillet::tests::openDatabase(dir.write("damaged.pdb", damaged));
  qlt_record record{};
  record.size = sizeof record;
  EXPECT_EQ(qlt_next_record(db, &record), QLT_OK);
  // The damage is a failure, not QLT_END, so a caller does not take the records read so far for
  // the whole database.
  EXPECT_EQ(qlt_next_record(db, &record), QLT_FAILED);
  qlt_close(db);
}

TEST(DatabaseReading, DatabasesOpenAtOnceOnTwoThreadsEachGiveTheirOwn) {
  ScratchDir dir;
  std::string paths[2];
  Rows expected[2];
  for (int t = 0; t < 2; ++t) {
    std::string text = "n;v\n";
    for (int i = 0; i < 2000; ++i) {
      // The two databases share no value: one holds 0 to 1999, the other 10000 to 11999. A record
      // that strayed from one reading into the other would break the comparison.
      const std::string n = std::to_string(t * 10000 + i);
      text += n + ";" + n + "\n";
      expected[t].push_back({n, n});
    }
    paths[t] = database(dir, "db" + std::to_string(t), text);
  }
  // Each thread writes only its own element, and the main thread reads them after both joins, so
  // no lock is needed.
  bool same[2] = {true, true};
  auto read = [&](int t) {
    for (int round = 0; round < 10; ++round) {
      qlt_database* db = quillet::tests::openDatabase(paths[t]);
      // same[t] stays false once a round has failed, and a database that did not open is not read.
      same[t] = same[t] && db != nullptr && records(db) == expected[t];
      qlt_close(db);
    }
  };
  std::thread first(read, 0);
  std::thread second(read, 1);
  first.join();
  second.join();
  EXPECT_TRUE(same[0]);
  EXPECT_TRUE(same[1]);
}

}  // namespace

namespace {

// The result starts at -1 so that it holds a definite value before the write call sets it.
struct Written {
  int32_t result = -1;
  std::string text;
  std::vector<std::string> notices;
  std::string message;
};

// What the write and notice functions below heard; they fail once stopAfter pieces were taken,
// when stopAfter > 0.
struct Heard {
  Written written;
  int pieces = 0;
  int stopAfter = 0;
};

// Returning 0 tells the writer to stop, 1 to go on. With stopAfter at 1 the first piece is taken
// and the second refused; a refused piece is not added, so text holds only what was accepted.
int QLT_CALL take(void* context, const char* bytes, uint32_t size) {
  auto& h = *static_cast<Heard*>(context);
  if (h.stopAfter > 0 && h.pieces == h.stopAfter) return 0;
  ++h.pieces;
  h.written.text.append(bytes, size);
  return 1;
}

void QLT_CALL hear(void* context, int32_t kind, const char* message) {
  EXPECT_EQ(kind, 0);
  // The message is copied into a string here, so the notices can be compared after the database is
  // closed.
  static_cast<Heard*>(context)->written.notices.push_back(message);
}

// The database at path written as comma-separated text with o (write and notice set here).
Written csvOf(const std::string& path, qlt_csv_options o, bool raw = false,
              const char* device = nullptr, int stopAfter = 0) {
  Heard heard;
  heard.stopAfter = stopAfter;
  // o is this function's own copy, so the caller's options never point at heard, which ends with
  // this call. The context is what leads take and hear back to it.
  o.context = &heard;
  o.write = take;
  o.notice = hear;
  qlt_database* db = quillet::tests::openDatabase(path, raw, device);
  qlt_report report;
  qlt_report_init(&report);
  heard.written.result = qlt_write_csv(db, &o, &report);
  heard.written.message = report.message;
  qlt_close(db);
  return heard.written;
}

}  // namespace

TEST(DatabaseReading, TheRecordsAreWrittenAsTextThatConvertsBack) {
  ScratchDir dir;
  // The name in the last row is stored in Windows-1250, one byte a letter, which the raw and the
  // wrongly decoded cases below rely on. Its d is written \\x64 because a plain d after \\xB3
  // would be read as part of that escape.
  const std::string people = database(
      dir, "people", "Name;Note\nAnn;\"a, \"\"b\"\"\"\n;\n\xC5\x81\xC3\xB3\x64\xC5\xBA;x\n",
      "Windows-1250");
  // A conversion stores a quoted line break as a line feed: a carriage return is put in after.
  std::string stored = readFile(database(dir, "cr", "Name\n\"a\nb\"\n"));
  ASSERT_NE(stored.find("a\nb"), std::string::npos);
  // One byte takes the place of another, so the lengths and offsets in the file still hold.
  stored[stored.find("a\nb") + 1] = '\r';
  const std::string carriage = dir.write("carriage.pdb", stored);
  struct Case {
    const char* what;
    std::string path;
    const char* encoding;
    bool lf, mark, raw;
    const char* device;
    int32_t result;
    std::string text;  // how the text starts
    std::vector<std::string> notices;
  };
  // The UTF-16 text has its length given because it is full of NULs: 2 bytes of mark and ten
  // characters of 2 bytes make 22. In the Windows-1252 case the name holds two letters that set
  // lacks, but one notice naming the first of them, U+0141, is expected for the field. Where
  // losses are expected the result is QLT_INEXACT rather than a failure, and the text is still
  // written.
  const Case cases[] = {
      {"UTF-8, CR LF, quoted where needed; a row of empty cells starts with \"\"",
       people,
       nullptr,
       false,
       false,
       false,
       "Windows-1250",
       QLT_OK,
       "Name,Note\r\nAnn,\"a, \"\"b\"\"\"\r\n\"\",\r\n\xC5\x81\xC3\xB3\x64\xC5\xBA,x\r\n",
       {}},
      {"UTF-16LE with its mark and LF",
       people,
       "UTF-16LE",
       true,
       true,
       false,
       "Windows-1250",
       QLT_OK,
       std::string("\xFF\xFEN\0a\0m\0e\0,\0N\0o\0t\0e\0\n\0", 22),
       {}},
      {"raw: the stored bytes",
       people,
       nullptr,
       false,
       false,
       true,
       "Windows-1250",
       QLT_OK,
       "Name,Note\r\nAnn,\"a, \"\"b\"\"\"\r\n\"\",\r\n\xA3\xF3\x64\x9F,x\r\n",
       {}},
      {"a character the text's set cannot hold becomes ? and is named",
       people,
       "Windows-1252",
       false,
       false,
       false,
       "Windows-1250",
       QLT_INEXACT,
       "Name,Note\r\n",
       {"record 3 field 1 holds U+0141, which Windows-1252 cannot hold; it is written as \"?\" "
        "(give another --encoding)"}},
      {"bytes of no character of the device's set",
       people,
       nullptr,
       false,
       false,
       false,
       "UTF-8",
       QLT_INEXACT,
       "Name,Note\r\n",
       {"record 3 holds bytes that are no UTF-8 text; they are written as \\x escapes (give "
        "--device-encoding, or --raw)"}},
      {"a carriage return a conversion would store as a line feed",
       carriage,
       nullptr,
       false,
       false,
       false,
       nullptr,
       QLT_INEXACT,
       "Name\r\n\"a\rb\"\r\n",
       {"record 1 cannot be written faithfully: field 1 holds a carriage return, which a "
        "conversion stores as a line feed"}},
      {"a mark for a set that has none",
       people,
       "Windows-1252",
       false,
       true,
       false,
       nullptr,
       QLT_REFUSED,
       "",
       {}},
      {"a set of no name",
       people,
       "EBCDIC-Klingon",
       false,
       false,
       false,
       nullptr,
       QLT_REFUSED,
       "",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qlt_csv_options o;
    qlt_csv_init(&o);
    o.encoding = c.encoding;
    o.lf = c.lf;
    o.byte_order_mark = c.mark;
    const Written w = csvOf(c.path, o, c.raw, c.device);
    EXPECT_EQ(w.result, c.result) << w.message;
    // A refusal comes before the first piece is written, so there is no text to compare, and the
    // message names the option at fault.
    if (c.result == QLT_REFUSED) {
      EXPECT_EQ(w.text, "");
      EXPECT_NE(w.message.find(c.mark ? "--bom" : "--encoding"), std::string::npos) << w.message;
      continue;
    }
    // Some cases give only the first line, so the start is compared. A text shorter than expected
    // fails too, since substr then returns less.
    EXPECT_EQ(w.text.substr(0, c.text.size()), c.text);
    // The whole list is compared, so the cases with none also prove that an exact text raises no
    // notice.
    EXPECT_EQ(w.notices, c.notices);
  }
}

TEST(DatabaseReading, AWriteThatFailsStopsTheText) {
  ScratchDir dir;
  std::string text = "Name\n";
  // The source comes to 188,895 bytes, so that its text is handed over in more than one piece. If
  // it all came in one, take would never get to refuse and the second run would succeed.
  for (int i = 0; i < 20000; ++i) text += "row " + std::to_string(i) + "\n";
  const std::string path = database(dir, "many", text);
  qlt_csv_options o;
  qlt_csv_init(&o);
  const Written whole = csvOf(path, o);
  EXPECT_EQ(whole.result, QLT_OK);
  const Written stopped = csvOf(path, o, false, nullptr, 1);
  EXPECT_EQ(stopped.result, QLT_FAILED);
  EXPECT_NE(stopped.message.find("could not be written"), std::string::npos) << stopped.message;
  EXPECT_LT(stopped.text.size(), whole.text.size());
  // What was accepted before the refusal is the true beginning of the text, with nothing skipped
  // or altered.
  EXPECT_EQ(whole.text.substr(0, stopped.text.size()), stopped.text);
}
