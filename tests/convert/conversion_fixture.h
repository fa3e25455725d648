#ifndef QUILLET_TESTS_CONVERT_CONVERSION_FIXTURE_H
#define QUILLET_TESTS_CONVERT_CONVERSION_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/quillet.h"
#include "tests/format/expected_database.h"
#include "tests/support/scratch_dir.h"

namespace quillet::test {

using Row = std::vector<std::string>;

// What a converted database should hold; the defaults are those of conversionOptions().
struct ExpectedConversion {
  std::string name = "Contacts";
  std::uint16_t attributes = 0;
  std::string creator = "Qlt1";
  std::vector<std::string> labels;
  std::vector<std::string> preferences = std::vector<std::string>(20);
  std::vector<std::string> types = std::vector<std::string>(20, "t");
  std::vector<std::string> lengths = std::vector<std::string>(20, "80");
  std::vector<Row> rows;
};

// The bytes of that database, laid out independently of the library's writer.
inline std::string expectedBytes(const ExpectedConversion& e) {
  ExpectedDatabase db;
  db.nameField = e.name;
  db.nameField.resize(32, '\0');
  db.attributes = e.attributes;
  db.creator = e.creator;
  db.records.push_back({1, e.labels});
  db.records.push_back({4, e.preferences});
  db.records.push_back({5, e.types});
  db.records.push_back({6, e.lengths});
  for (const Row& row : e.rows) db.records.push_back({2, row});
  return expectedFile(db);
}

// Copies text into a slot of the caller's record, with its NUL.
template <std::size_t Width>
void setSlot(char (&slot)[Width], std::string_view text) {
  ASSERT_LT(text.size(), Width) << "test text does not fit its slot";
  std::memset(slot, 0, Width);
  std::memcpy(slot, text.data(), text.size());
}

// Options as a typical desktop program fills them: name "Contacts", every type "t", every
// length "80", no labels, output to outputPath.
inline ConversionOptions conversionOptions(const std::string& outputPath) {
  ConversionOptions options;
  std::memset(&options, 0, sizeof options);
  setSlot(options.databaseName, "Contacts");
  for (auto& type : options.fieldTypes) setSlot(type, "t");
  for (auto& length : options.fieldLengths) setSlot(length, "80");
  setSlot(options.outputPath, outputPath);
  return options;
}

// The names in a folder, sorted.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A scratch folder with a source file, a job for it and options that write "out.pdb" beside
// it. Every test starts and ends without jobs.
class ConversionTest : public ::testing::Test {
 protected:
  ConversionTest() { QltDllReset(0); }
  ~ConversionTest() override { QltDllReset(0); }

  // Writes the source and makes a job for it.
  int32_t prepare(std::string_view source) {
    sourcePath = dir.write("source.csv", source);
    const int32_t job = QltDllPrep(sourcePath.c_str());
    EXPECT_NE(job, 0);
    return job;
  }

  // Converts source with options; gives QltDllConv's result.
  int32_t convert(std::string_view source, ConversionOptions& options) {
    return QltDllConv(prepare(source), &options);
  }
  int32_t convert(std::string_view source) { return convert(source, options); }

  std::string output() const { return readFile(outputPath); }
  bool outputExists() const { return std::filesystem::exists(outputPath); }

  ScratchDir dir;
  std::string sourcePath;
  const std::string outputPath = dir.path("out.pdb");
  ConversionOptions options = conversionOptions(outputPath);
};

}  // namespace quillet::test

#endif
