// The library where its users feel it: converting each kind of source and reading back the
// largest database, each at a quarter, half and the whole of its size, against the floor of the
// same file traffic done with plain reads and writes. Prints one table (bench/result_table.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "api/quillet.h"
#include "bench/io_floor.h"
#include "bench/peak_memory.h"
#include "bench/result_table.h"
#include "bench/workloads.h"
#include "platform/file.h"

namespace quillet::bench {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kMiB = 1024 * 1024;

struct Scale {
  const char* label;  // in the table
  const char* tag;    // in file and benchmark names
  std::size_t numerator;
  std::size_t denominator;
};

constexpr Scale kScales[] = {{"1/4", "q1", 1, 4}, {"1/2", "q2", 1, 2}, {"full", "q4", 1, 1}};

// The folder the generated files live in, removed with them at the end.
class WorkFolder {
 public:
  WorkFolder() {
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = fs::temp_directory_path() /
            ("quillet-bench-" + std::to_string(random()) + "-" + std::to_string(stamp));
    fs::create_directories(root_);
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  std::string path(const std::string& name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
};

bool writeWholeFile(const std::string& path, std::string_view bytes) {
  platform::File file = platform::File::create(path.c_str());
  return file.isOpen() && file.write(bytes.data(), bytes.size()) && file.close();
}

std::int64_t sizeOf(const std::string& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

// What one conversion needs; the options are copied for every run, since a conversion may
// change the caller's info text in place.
struct ConversionCase {
  std::string source;
  ConversionOptions options{};
};

std::shared_ptr<ConversionCase> makeConversionCase(std::string source, const std::string& output) {
  auto c = std::make_shared<ConversionCase>();
  c->source = std::move(source);
  std::snprintf(c->options.databaseName, sizeof c->options.databaseName, "%s", "bench");
  std::snprintf(c->options.outputPath, sizeof c->options.outputPath, "%s", output.c_str());
  return c;
}

// One conversion as a caller makes it: a fresh job, the conversion, the reset that releases the
// job's pool.
bool convertOnce(const ConversionCase& c) {
  const std::int32_t job = QltDllPrep(c.source.c_str());
  if (job == 0) return false;
  ConversionOptions options = c.options;
  const std::int32_t status = QltDllConv(job, &options);
  QltDllReset(0);
  return status == 0;
}

enum class ReadForm { kSlots, kPacked };

// Slots as wide as a field's text can come back, so that no text is cut.
constexpr std::int32_t kSlotSize = 1025;
constexpr std::int32_t kFieldCount = QLT_MAX_FIELDS;

// Reads every data record of the database and checks that there are expectedRecords of them.
bool readAllRecords(const std::string& database, ReadForm form, std::size_t expectedRecords) {
  static std::vector<char> block(sizeof(RecordSlots) + kFieldCount * kSlotSize);
  ImportHeader header;
  if (QltDllImportOpen(database.c_str(), &header) != 0) return false;
  std::size_t records = 0;
  std::int32_t status;
  if (form == ReadForm::kSlots) {
    auto* slots = reinterpret_cast<RecordSlots*>(block.data());
    slots->slotSize = kSlotSize;
    slots->slotCount = kFieldCount;
    for (status = QltDllGetFirstRecord(slots); status == 0; status = QltDllGetNextRecord(slots)) {
      benchmark::DoNotOptimize(block.data());
      ++records;
    }
  } else {
    const auto size = static_cast<std::int32_t>(block.size());
    for (status = QltDllGetFirstRecordPacked(kFieldCount, size, block.data()); status == 0;
         status = QltDllGetNextRecordPacked(kFieldCount, size, block.data())) {
      benchmark::DoNotOptimize(block.data());
      ++records;
    }
  }
  QltDllImportClose();
  return status == QLT_RECORD_END && records == expectedRecords;
}

// Registers a timed case that runs work once per iteration and counts bytes per iteration.
void registerCase(const std::string& name, std::int64_t bytes, std::function<bool()> work) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [bytes, work](benchmark::State& state) {
                                 for (auto _ : state) {
                                   if (!work()) {
                                     state.SkipWithError("the operation failed");
                                     break;
                                   }
                                 }
                                 state.SetBytesProcessed(state.iterations() * bytes);
                               })
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

// Generates every workload, checks that the library handles it, measures its peak memory and
// registers its timed cases. Gives the table's rows, or an empty list after a failure.
std::vector<TableRow> prepare(const WorkFolder& folder) {
  std::vector<TableRow> rows;
  std::vector<TableRow> readRows;
  for (const SourceKind kind : {SourceKind::kPlain, SourceKind::kQuoted, SourceKind::kLongLines}) {
    for (const Scale& scale : kScales) {
      const std::string stem = std::string(sourceName(kind)) + "-" + scale.tag;
      const std::size_t lines = fullLineCount(kind) * scale.numerator / scale.denominator;
      const std::string source = folder.path(stem + ".csv");
      const std::string output = folder.path(stem + ".pdb");
      if (!writeWholeFile(source, makeSource(kind, lines))) {
        std::cerr << "cannot write " << source << '\n';
        return {};
      }
      const auto conversion = makeConversionCase(source, output);
      if (!convertOnce(*conversion)) {
        std::cerr << "the conversion of " << source << " fails\n";
        return {};
      }
      const std::int64_t sourceBytes = sizeOf(source);
      const std::int64_t outputBytes = sizeOf(output);

      TableRow row;
      row.workload = std::string("convert ") + sourceName(kind);
      row.size = scale.label;
      row.bytes = sourceBytes;
      row.libraryCase = "convert/" + stem;
      row.floorCase = "convert-floor/" + stem;
      row.peakMemory = peakMemoryOf([conversion] { return convertOnce(*conversion); });
      row.memoryBound =
          static_cast<std::int64_t>(1.3 * static_cast<double>(sourceBytes)) + 16 * kMiB;
      const std::string floorOutput = folder.path(stem + "-floor.bin");
      registerCase(row.floorCase, sourceBytes, [source, floorOutput, outputBytes] {
        return conversionFloor(source.c_str(), floorOutput.c_str(), outputBytes);
      });
      registerCase(row.libraryCase, sourceBytes, [conversion] { return convertOnce(*conversion); });
      rows.push_back(row);

      if (kind != SourceKind::kPlain) continue;
      // The database read back is a copy, so that the conversions timed above cannot touch it.
      const std::string database = folder.path("read-" + std::string(scale.tag) + ".pdb");
      std::error_code error;
      fs::copy_file(output, database, fs::copy_options::overwrite_existing, error);
      if (error) {
        std::cerr << "cannot copy " << output << '\n';
        return {};
      }
      const std::string readFloor = std::string("read-floor/") + scale.tag;
      registerCase(readFloor, outputBytes,
                   [database] { return readWholeFile(database.c_str()) >= 0; });
      for (const ReadForm form : {ReadForm::kSlots, ReadForm::kPacked}) {
        const auto read = [database, form, lines] { return readAllRecords(database, form, lines); };
        if (!read()) {
          std::cerr << "reading every record of " << database << " fails\n";
          return {};
        }
        TableRow readRow;
        readRow.workload = form == ReadForm::kSlots ? "read slots" : "read packed";
        readRow.size = scale.label;
        readRow.bytes = outputBytes;
        readRow.libraryCase =
            std::string(form == ReadForm::kSlots ? "read-slots/" : "read-packed/") + scale.tag;
        readRow.floorCase = readFloor;
        readRow.peakMemory = peakMemoryOf(read);
        registerCase(readRow.libraryCase, outputBytes, read);
        readRows.push_back(readRow);
      }
    }
  }
  // Slot rows first, then packed rows, each in order of size.
  for (const ReadForm form : {ReadForm::kSlots, ReadForm::kPacked}) {
    for (const TableRow& row : readRows) {
      if ((row.workload == "read slots") == (form == ReadForm::kSlots)) rows.push_back(row);
    }
  }
  return rows;
}

bool hasFlag(int argc, char** argv, const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, std::strlen(name)) == 0) return true;
  }
  return false;
}

}  // namespace
}  // namespace quillet::bench

int main(int argc, char** argv) {
  using namespace quillet::bench;
  // Defaults for a steady table: three repetitions of at least 0.3 s each, medians reported.
  // Flags given on the command line win.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=3";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::string minTime = "--benchmark_min_time=0.3";
  if (!hasFlag(argc, argv, "--benchmark_repetitions")) args.push_back(repetitions.data());
  if (!hasFlag(argc, argv, "--benchmark_report_aggregates_only")) args.push_back(aggregates.data());
  if (!hasFlag(argc, argv, "--benchmark_min_time")) args.push_back(minTime.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  std::cerr << "generating the workloads and measuring peak memory...\n";
  const WorkFolder folder;
  std::vector<TableRow> rows = prepare(folder);
  if (rows.empty()) return 1;
  std::cerr << "timing " << rows.size() << " rows against their floors...\n";
  ResultTable table(std::move(rows));
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return table.anyFailure() ? 1 : 0;
}
