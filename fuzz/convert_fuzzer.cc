// Converts arbitrary bytes as a source text with settings taken from the input, then reads the
// database back and compares it with what the scanner makes of the source.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/quillet.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "fuzz/source_model.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::fuzz::fieldText;
using quillet::fuzz::scratchFolder;
using quillet::fuzz::scratchPath;

// Which groups of texts the input fills; the others stay empty.
enum TextGroups : std::uint8_t {
  kNames = 1,
  kLabels = 2,
  kTypes = 4,
  kLengths = 8,
  kSecrets = 16,
  kTypeData = 32,
};

// Fills a fixed-width field from the input: a text of up to width bytes, so that a full one
// has no NUL.
void fill(FuzzedDataProvider& input, char* field, std::size_t width) {
  // No NUL is added here: a text shorter than the field ends only because the options start out
  // zeroed.
  const std::string text = input.ConsumeRandomLengthString(width);
  std::memcpy(field, text.data(), text.size());
}

// Two bits per flag: no, 1, a yes whose low byte is zero, and -1.
std::int16_t flagValue(std::uint8_t flags, int which) {
  // The value 0x100 shows up a reader that looks only at the low byte. With flags 9, flag 0 gives
  // 1 and flag 1 gives 0x100.
  constexpr std::int16_t kValues[] = {0, 1, 0x100, -1};
  return kValues[(flags >> (2 * which)) & 3];
}

// The options start zeroed, so a text that is not filled is empty. Type data is kept apart because
// it goes to the job through QltDllSetTypeData; entry 0 belongs to field 1.
struct Settings {
  ConversionOptions options{};
  std::vector<std::string> typeData = std::vector<std::string>(QLT_MAX_FIELDS);
};

// The order of the reads is part of the input format: moving, adding or dropping one changes what
// the committed corpus inputs mean.
Settings takeSettings(FuzzedDataProvider& input) {
  Settings settings;
  ConversionOptions& options = settings.options;
  const std::uint8_t flags = input.ConsumeIntegral<std::uint8_t>();
  options.firstLineHasLabels = flagValue(flags, 0);
  options.backupFlag = flagValue(flags, 1);
  options.skipBlankLines = flagValue(flags, 2);
  const std::uint8_t groups = input.ConsumeIntegral<std::uint8_t>();

  if (groups & kNames) {
    fill(input, options.databaseName, sizeof options.databaseName);
    fill(input, options.userName, sizeof options.userName);
  } else {
    // An empty name makes the conversion refuse, so without this default an input lacking the
    // names group would not reach the read-back.
    std::strcpy(options.databaseName, "Fuzzed");
  }
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    if (groups & kLabels) fill(input, options.fieldLabels[i], QLT_LABEL_WIDTH);
    if (groups & kTypes) fill(input, options.fieldTypes[i], QLT_TYPE_WIDTH);
    if (groups & kLengths) fill(input, options.fieldLengths[i], QLT_LENGTH_WIDTH);
  }
  if (groups & kSecrets) {
    fill(input, options.password, sizeof options.password);
    fill(input, options.infoText, sizeof options.infoText);
  }
  if (groups & kTypeData) {
    // The job sees each text up to its first NUL.
    for (std::string& text : settings.typeData) {
      text = input.ConsumeRandomLengthString(1100);
      // After the cut, size() equals the length the job sees, which the limit checks rely on.
      text.resize(std::strlen(text.c_str()));
    }
  }
  // The output stays in the fuzzer's folder and nothing is queued for installation.
  options.installAfter = 0;
  // The path has no extension, while the target opens converted.pdb: the read-back relies on the
  // conversion adding .pdb.
  const std::string output = scratchPath("converted");
  FUZZ_CHECK(output.size() < sizeof options.outputPath);
  std::memset(options.outputPath, 0, sizeof options.outputPath);
  std::memcpy(options.outputPath, output.data(), output.size());
  return settings;
}

// The conversion turns each CR of the info text into a space and keeps the length: "a\r\nb"
// becomes "a \nb".
std::string infoAfterConversion(const char* info) {
  std::string text = fieldText(info, QLT_INFO_WIDTH);
  for (char& c : text) {
    if (c == '\r') c = ' ';
  }
  return text;
}

std::vector<std::string> scratchFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(scratchFolder().root())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Needs the database open, since QltDllGetOneFieldType takes no handle and reads the open one.
// Expected texts come from before, because the conversion changes infoText in the caller's
// options; after serves to check that change.
void checkHeader(const ImportHeader& header, const ConversionOptions& before,
                 const ConversionOptions& after, const Settings& settings,
                 const quillet::fuzz::SourceModel& model) {
  const std::string name = fieldText(before.databaseName, QLT_NAME_WIDTH).substr(0, 31);
  FUZZ_CHECK_TEXT(name, header.databaseName);
  FUZZ_CHECK(header.labelCount == static_cast<std::int32_t>(model.fieldCount));
  for (std::size_t i = 0; i < model.fieldCount; ++i) {
    FUZZ_CHECK_TEXT(model.labels[i], header.fieldLabels[i]);
  }
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    const std::string length = fieldText(before.fieldLengths[i], QLT_LENGTH_WIDTH);
    FUZZ_CHECK_TEXT(length, header.fieldLengths[i]);
  }
  const std::string info = infoAfterConversion(before.infoText);
  FUZZ_CHECK_TEXT(info, header.infoText);
  FUZZ_CHECK_TEXT(info, fieldText(after.infoText, QLT_INFO_WIDTH));
  // Only the presence of a digest is compared, not its value. A password that starts with NUL
  // counts as none.
  const bool hasPassword = before.password[0] != '\0';
  FUZZ_CHECK(hasPassword == (header.passwordDigest[0] != '\0'));

  for (int field = 1; field <= QLT_MAX_FIELDS; ++field) {
    std::string expected = fieldText(before.fieldTypes[field - 1], QLT_TYPE_WIDTH).substr(0, 4);
    const std::string& data = settings.typeData[field - 1];
    // Type data over the limit was refused by QltDllSetTypeData, so such a field has only its
    // type, cut to 4 bytes. Type "dates" with data "abc" reads back as "dateabc"; with refused
    // data it is "date". The joined text is then cut to the limit.
    if (data.size() <= QLT_TYPE_DATA_MAX) expected += data;
    expected.resize(std::min<std::size_t>(expected.size(), QLT_TYPE_DATA_MAX));
    std::vector<char> text(QLT_TYPE_DATA_MAX + 1, 'x');
    FUZZ_CHECK(QltDllGetOneFieldType(text.data(), static_cast<std::int32_t>(text.size()), field) ==
               0);
    FUZZ_CHECK_TEXT(expected, text.data());
  }
}

// Reads every data record back, once in slots and once packed, and compares it with the model.
void checkRecords(const quillet::fuzz::SourceModel& model) {
  // The calls take a count from 1 up, so a database without fields is read with one slot, which
  // must come back empty.
  const std::int32_t count = static_cast<std::int32_t>(model.fieldCount > 0 ? model.fieldCount : 1);
  const std::int32_t slotSize = QLT_INFO_WIDTH;
  std::vector<char> block(sizeof(RecordSlots) + static_cast<std::size_t>(count) * slotSize);
  auto* slots = reinterpret_cast<RecordSlots*>(block.data());
  slots->slotSize = slotSize;
  slots->slotCount = count;

  std::size_t row = 0;
  for (std::int32_t code = QltDllGetFirstRecord(slots); code != QLT_RECORD_END;
       code = QltDllGetNextRecord(slots), ++row) {
    if (model.rows.empty()) {
      FUZZ_CHECK(code == QLT_RECORD_NONE);
      break;
    }
    FUZZ_CHECK(code == 0);
    // Catches a surplus record before rows[row] is read out of range; the check after the loop
    // catches a missing one.
    FUZZ_CHECK(row < model.rows.size());
    for (std::size_t i = 0; i < model.fieldCount; ++i) {
      FUZZ_CHECK_TEXT(model.rows[row][i], QLT_SLOT(slots, i));
    }
    if (model.fieldCount == 0) FUZZ_CHECK(*QLT_SLOT(slots, 0) == '\0');
  }
  FUZZ_CHECK(row == model.rows.size());

  std::vector<char> buffer(static_cast<std::size_t>(count) * QLT_INFO_WIDTH);
  const auto size = static_cast<std::int32_t>(buffer.size());
  row = 0;
  for (std::int32_t code = QltDllGetFirstRecordPacked(count, size, buffer.data());
       code != QLT_RECORD_END;
       code = QltDllGetNextRecordPacked(count, size, buffer.data()), ++row) {
    if (model.rows.empty()) {
      FUZZ_CHECK(code == QLT_RECORD_NONE);
      break;
    }
    FUZZ_CHECK(code == 0);
    FUZZ_CHECK(row < model.rows.size());
    const char* text = buffer.data();
    for (std::size_t i = 0; i < model.fieldCount; ++i) {
      FUZZ_CHECK_TEXT(model.rows[row][i], text);
      // Packed texts lie end to end, each with its NUL: "ab", "" and "c" start at offsets 0, 3 and
      // 4.
      text += std::strlen(text) + 1;
    }
  }
  FUZZ_CHECK(row == model.rows.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Settings settings = takeSettings(input);
  const std::string source = input.ConsumeRemainingBytesAsString();

  const std::string sourcePath = scratchFolder().write("source.csv", source);
  const std::string outputPath = scratchPath("converted.pdb");
  std::error_code ignored;
  // A database left by an earlier input would upset the file count after a refusal.
  std::filesystem::remove(outputPath, ignored);

  const std::int32_t job = QltDllPrep(sourcePath.c_str());
  FUZZ_CHECK(job != 0);
  for (int field = 1; field <= QLT_MAX_FIELDS; ++field) {
    const std::string& data = settings.typeData[field - 1];
    if (data.empty()) continue;
    const std::int32_t code = QltDllSetTypeData(job, field, data.c_str());
    // A refused text does not end the job: the conversion goes on without it, as checkHeader
    // expects.
    FUZZ_CHECK(code == (data.size() <= QLT_TYPE_DATA_MAX ? 0 : QLT_SET_BAD_VALUE));
  }

  quillet::fuzz::LabelSettings labels;
  labels.firstLineHasLabels = settings.options.firstLineHasLabels != 0;
  labels.skipBlankLines = settings.options.skipBlankLines != 0;
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    labels.givenLabels[i] = fieldText(settings.options.fieldLabels[i], QLT_LABEL_WIDTH);
  }
  const quillet::fuzz::SourceModel model = quillet::fuzz::modelConversion(sourcePath, labels);

  const ConversionOptions before = settings.options;
  const std::int32_t status = QltDllConv(job, &settings.options);
  // Holds for a refusal too: that shows in the status alone.
  FUZZ_CHECK(QltDllLastError() == 0);

  std::int32_t expected = 0;
  // The order counts: a source with too many fields and no name gives QLT_CONV_NO_NAME.
  if (before.databaseName[0] == '\0') {
    expected = QLT_CONV_NO_NAME;
  } else if (model.tooManyFields) {
    expected = QLT_CONV_TOO_MANY_FIELDS;
  }
  FUZZ_CHECK(status == expected);

  // Only the source and, after success, the database are left: no temporary file.
  std::vector<std::string> files = scratchFiles();
  FUZZ_CHECK(files.size() == (status == 0 ? 2u : 1u));
  if (status == 0) {
    ImportHeader header;
    // The database opened here is the one checkHeader and checkRecords read, so both must run
    // before the close.
    FUZZ_CHECK(QltDllImportOpen(outputPath.c_str(), &header) == 0);
    checkHeader(header, before, settings.options, settings, model);
    checkRecords(model);
    FUZZ_CHECK(QltDllImportClose() == 0);
  }
  // Runs after a refusal as well, since the next input uses the same process.
  QltDllReset(0);
  return 0;
}
