// Reading databases back through the text interface (qlt.h): the front and every record whole,
// in UTF-8 or raw, bytes of no character escaped and counted, files that are no database,
// damaged records, and several databases open at once on several threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "api/qlt.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::readFile;
using quillet::test::ScratchDir;
using quillet::test::writeFile;

using Rows = std::vector<std::vector<std::string>>;

// Converts text (UTF-8, semicolons, a label line) into name.pdb and gives its path.
std::string database(const ScratchDir& dir, const std::string& name, const std::string& text) {
  const std::string source = dir.write(name + ".txt", text);
  const std::string output = dir.path(name + ".pdb");
  qlt_convert_options o;
  qlt_convert_init(&o);
  o.source = source.c_str();
  o.output = output.c_str();
  o.first_line_labels = 1;
  qlt_report report;
  qlt_report_init(&report);
  EXPECT_EQ(qlt_convert(&o, &report), QLT_OK) << report.message;
  return output;
}

qlt_database* open(const std::string& path, bool raw = false, const char* device = nullptr) {
  qlt_read_options o;
  qlt_read_init(&o);
  o.path = path.c_str();
  o.raw = raw;
  o.device_encoding = device;
  qlt_database* db = nullptr;
  qlt_report report;
  qlt_report_init(&report);
  EXPECT_EQ(qlt_open(&o, &db, &report), QLT_OK) << report.message;
  return db;
}

// Every record's texts, and the bytes given as escapes in all of them.
Rows records(qlt_database* db, std::size_t* undecodable = nullptr) {
  Rows rows;
  qlt_record record{};
  record.size = sizeof record;
  int32_t status;
  while ((status = qlt_next_record(db, &record)) == QLT_OK) {
    EXPECT_EQ(record.number, rows.size() + 1);
    std::vector<std::string> cells;
    for (uint32_t i = 0; i < record.count; ++i) {
      cells.emplace_back(record.texts[i], record.lengths[i]);
    }
    rows.push_back(cells);
    if (undecodable != nullptr) *undecodable += record.undecodable;
  }
  EXPECT_EQ(status, QLT_END);
  return rows;
}

TEST(DatabaseReading, TheFrontAndEveryRecordComeBackWhole) {
  ScratchDir dir;
  const std::string longCell(5000, 'x');
  const std::string path =
      database(dir, "people", "Name;City\nAnn;Z\xC3\xBCrich\nBob;" + longCell + "\n");
  qlt_database* db = open(path);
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

  db = open(path, true);
  EXPECT_EQ(records(db), (Rows{{"Ann", "Z\xFCrich"}, {"Bob", longCell}})) << "raw: the bytes";
  qlt_close(db);

  std::size_t undecodable = 0;
  db = open(path, false, "UTF-8");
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
    qlt_database* db = reinterpret_cast<qlt_database*>(1);
    qlt_report report;
    qlt_report_init(&report);
    EXPECT_EQ(qlt_open(&o, &db, &report), c.result);
    EXPECT_EQ(db, nullptr);
    EXPECT_NE(std::string(report.message).find(c.words), std::string::npos) << report.message;
  }

  // A record whose marker is damaged stops the reading there.
  std::string damaged = readFile(database(dir, "b", "x\n1\n2\n"));
  const std::size_t second = damaged.rfind("\xFF\xFF\xFF\x01");
  ASSERT_NE(second, std::string::npos);
  damaged[second] = 'X';
  qlt_database* db = open(dir.write("damaged.pdb", damaged));
  qlt_record record{};
  record.size = sizeof record;
  EXPECT_EQ(qlt_next_record(db, &record), QLT_OK);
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
      const std::string n = std::to_string(t * 10000 + i);
      text += n + ";" + n + "\n";
      expected[t].push_back({n, n});
    }
    paths[t] = database(dir, "db" + std::to_string(t), text);
  }
  bool same[2] = {true, true};
  auto read = [&](int t) {
    for (int round = 0; round < 10; ++round) {
      qlt_database* db = open(paths[t]);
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
