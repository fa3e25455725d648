// Converts arbitrary bytes through the text interface, with the dialect, the character sets and
// the options taken from the input, and checks what a caller relies on: a known result, a
// message with every refusal, nothing written on a refusal, a database that reads back with
// the fields and records the report gives, and no file left beside it. Inputs of the second
// kind are made into text in the library's own form (CR LF, commas, quotes doubled, ASCII):
// for those, the text interface must write the very bytes that QltDllConv writes, and so it
// must for the same rows with LF line ends or in UTF-16.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "api/qlt.h"
#include "api/quillet.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "text/csv_line.h"

namespace {

using quillet::fuzz::scratchFolder;
using quillet::fuzz::scratchPath;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::size_t filesInScratch() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(scratchFolder().root())) {
    ++count;
  }
  return count;
}

// Rows of ASCII cells from the input, written as the library reads them.
std::string libraryForm(FuzzedDataProvider& input) {
  std::string text;
  const std::size_t rows = input.ConsumeIntegralInRange<std::size_t>(1, 40);
  for (std::size_t r = 0; r < rows && input.remaining_bytes() > 0; ++r) {
    std::vector<std::string> cells(input.ConsumeIntegralInRange<std::size_t>(0, 22));
    for (std::string& cell : cells) {
      for (const char c : input.ConsumeRandomLengthString(40)) {
        // Printable ASCII, and now and then the bytes that need quotes.
        const auto byte = static_cast<unsigned char>(c);
        cell += byte % 8 == 0 ? ',' : byte % 11 == 0 ? '"' : static_cast<char>(0x20 + byte % 95);
      }
    }
    if (!cells.empty()) text += quillet::text::csvLine(cells);
    text += "\r\n";
  }
  return text;
}

const char* const kEncodings[] = {nullptr,        "UTF-8",        "UTF-16LE",    "UTF-16BE",
                                  "Windows-1252", "Windows-1250", "Windows-1251"};
const char* const kDevices[] = {nullptr, "Windows-1250", "Windows-1251", "UTF-8"};
const char* const kSeparators[] = {nullptr, ",", ";", "tab", "|"};
const char* const kColumns[] = {nullptr, "1", "2,1", "1-3", "3-21"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::uint8_t kind = input.ConsumeIntegral<std::uint8_t>();
  const std::uint16_t flags = input.ConsumeIntegral<std::uint16_t>();
  const bool inLibraryForm = kind % 4 == 0;

  qlt_convert_options options;
  qlt_convert_init(&options);
  options.first_line_labels = flags & 1;
  options.skip_blank = (flags >> 1) & 1;
  // Text in the library's form is comma-separated, whatever its first rows suggest.
  if (inLibraryForm) options.separator = ",";
  if (!inLibraryForm) {
    options.substitute = (flags >> 2) & 1;
    options.drop_extra_columns = (flags >> 3) & 1;
    options.drop_extra_cells = (flags >> 4) & 1;
    options.encoding = kEncodings[(kind >> 2) % std::size(kEncodings)];
    options.device_encoding = kDevices[(flags >> 5) % std::size(kDevices)];
    options.separator = kSeparators[(flags >> 7) % std::size(kSeparators)];
    options.columns = kColumns[(flags >> 10) % std::size(kColumns)];
  }
  const std::string source =
      inLibraryForm ? libraryForm(input) : input.ConsumeRemainingBytesAsString();

  const std::string sourcePath = scratchPath("source.txt");
  const std::string outputPath = scratchPath("out.pdb");
  writeAll(sourcePath, source);
  std::filesystem::remove(outputPath);
  options.source = sourcePath.c_str();
  options.output = outputPath.c_str();
  options.name = "Fuzz";
  qlt_report report;
  qlt_report_init(&report);
  const int32_t result = qlt_convert(&options, &report);

  FUZZ_CHECK(result == QLT_OK || result == QLT_REFUSED);
  FUZZ_CHECK(report.result == result);
  FUZZ_CHECK(filesInScratch() == (result == QLT_OK ? 2u : 1u));
  if (result != QLT_OK) {
    FUZZ_CHECK(report.message[0] != '\0');
    return 0;
  }
  FUZZ_CHECK(report.message[0] == '\0');
  FUZZ_CHECK(report.records <= 65531 && report.fields <= 20);

  ImportHeader header;
  FUZZ_CHECK(QltDllImportOpen(outputPath.c_str(), &header) == 0);
  FUZZ_CHECK(static_cast<uint32_t>(header.labelCount) == report.fields);
  std::vector<char> block(sizeof(RecordSlots) + QLT_MAX_FIELDS * 8);
  auto* slots = reinterpret_cast<RecordSlots*>(block.data());
  slots->slotSize = 8;
  slots->slotCount = QLT_MAX_FIELDS;
  std::uint32_t records = 0;
  for (int32_t status = QltDllGetFirstRecord(slots); status == 0;
       status = QltDllGetNextRecord(slots)) {
    ++records;
  }
  FUZZ_CHECK(records == report.records);
  QltDllImportClose();

  if (inLibraryForm) {
    const std::string modern = readAll(outputPath);
    const int32_t job = QltDllPrep(sourcePath.c_str());
    ConversionOptions legacy{};
    legacy.firstLineHasLabels = options.first_line_labels ? 1 : 0;
    legacy.skipBlankLines = options.skip_blank ? 1 : 0;
    std::snprintf(legacy.databaseName, sizeof legacy.databaseName, "Fuzz");
    std::snprintf(legacy.outputPath, sizeof legacy.outputPath, "%s", outputPath.c_str());
    for (auto& type : legacy.fieldTypes) std::snprintf(type, sizeof type, "t");
    for (auto& length : legacy.fieldLengths) std::snprintf(length, sizeof length, "80");
    FUZZ_CHECK(QltDllConv(job, &legacy) == 0);
    QltDllReset(0);
    FUZZ_CHECK_TEXT(readAll(outputPath), modern);

    // The same rows with LF line ends, and as UTF-16LE with its mark, are read by the text
    // layer's own rows, not the library's: they must give the same database.
    std::string lineFeeds, utf16 = "\xFF\xFE";
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (source.compare(i, 2, "\r\n") != 0) {
        lineFeeds += source[i];
        continue;
      }
      lineFeeds += '\n';
      ++i;
    }
    for (const char c : source) utf16 += std::string{c, '\0'};
    for (const std::string* other : {&lineFeeds, &utf16}) {
      writeAll(sourcePath, *other);
      std::filesystem::remove(outputPath);
      qlt_report_init(&report);
      FUZZ_CHECK(qlt_convert(&options, &report) == QLT_OK);
      FUZZ_CHECK_TEXT(readAll(outputPath), modern);
    }
  }
  return 0;
}
