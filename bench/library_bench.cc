// The library where its users feel it: converting each kind of source, reading back the largest
// database, and reading a damaged one whose record list names one record 65,535 times, each
// against the floor of the same work done as plainly as it can be, timed side by side in one run
// on a memory file system. Then the peak memory of conversions. Prints two tables.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "api/qlt.h"
#include "api/quillet.h"
#include "bench/child_process.h"
#include "bench/io_floor.h"
#include "bench/peak_memory.h"
#include "bench/workloads.h"
#include "platform/file.h"

namespace quillet::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;
// Rounds of every case and its floor, one after the other; the table gives their medians.
constexpr int kRounds = 15;
// Each timing repeats its work until it has run this long, and gives the time of one run.
constexpr double kMinBatchSeconds = 0.02;

// The folder the generated files live in, on the memory file system where there is one, so
// that no disk takes part; removed with its files at the end.
class WorkFolder {
 public:
  WorkFolder() {
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::error_code error;
    const fs::path base =
        fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
    root_ = base / ("quillet-bench-" + std::to_string(random()) + "-" + std::to_string(stamp));
    fs::create_directories(root_);
  }
  ~WorkFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  std::string path(const std::string& name) const { return (root_ / name).string(); }
  std::string root() const { return root_.string(); }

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

ConversionOptions optionsFor(const std::string& output) {
  ConversionOptions options{};
  std::snprintf(options.databaseName, sizeof options.databaseName, "%s", "bench");
  std::snprintf(options.outputPath, sizeof options.outputPath, "%s", output.c_str());
  return options;
}

// Conversions as a caller makes them: a job, QltDllConv with a fresh copy of the options (a
// conversion may change the caller's info text), and the reset that releases the job.
bool convertTimes(const std::string& source, const std::string& output, int times) {
  const std::int32_t job = QltDllPrep(source.c_str());
  bool done = job != 0;
  for (int i = 0; done && i < times; ++i) {
    ConversionOptions options = optionsFor(output);
    done = QltDllConv(job, &options) == 0;
  }
  QltDllReset(0);
  return done;
}

// A conversion through the text interface, as a program not bound to the legacy records makes
// it.
bool convertText(const std::string& source, const std::string& output) {
  qlt_convert_options options;
  qlt_convert_init(&options);
  options.source = source.c_str();
  options.output = output.c_str();
  options.name = "bench";
  return qlt_convert(&options, nullptr) == QLT_OK;
}

// Reads every data record in 20 slots of 1025 bytes, so that no text is cut, and checks that
// there are expectedRecords of them.
bool readAllRecords(const std::string& database, std::size_t expectedRecords) {
  static std::vector<char> block(sizeof(RecordSlots) + QLT_MAX_FIELDS * QLT_TEXT_WIDTH);
  auto* slots = reinterpret_cast<RecordSlots*>(block.data());
  slots->slotSize = QLT_TEXT_WIDTH;
  slots->slotCount = QLT_MAX_FIELDS;
  ImportHeader header;
  if (QltDllImportOpen(database.c_str(), &header) != 0) return false;
  std::size_t records = 0;
  std::int32_t status = QltDllGetFirstRecord(slots);
  for (; status == 0; status = QltDllGetNextRecord(slots)) ++records;
  QltDllImportClose();
  return status == QLT_RECORD_END && records == expectedRecords;
}

// A damaged database: 65,535 list entries, every one a data record at the same body, whose
// first text has no NUL before the end of the file, textBytes later.
std::string sharedRecordDatabase(std::size_t textBytes) {
  constexpr std::uint32_t kEntries = 65535;
  constexpr std::uint32_t kBodyAt = 78 + 8 * kEntries + 2 + 428;
  std::string file(kBodyAt, '\0');
  const auto put32 = [&file](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  std::memcpy(file.data(), "Shared", 6);
  file.replace(60, 8, "Qlt1Qlt1");
  file[76] = static_cast<char>(kEntries >> 8);
  file[77] = static_cast<char>(kEntries & 0xFF);
  for (std::uint32_t i = 0; i < kEntries; ++i) {
    put32(78 + 8 * i, kBodyAt);
    file[78 + 8 * i + 4] = 2;  // a data record
  }
  file += std::string("\xFF\xFF\xFF\x01\xFF\x00\x00\x00", 8);
  return file + std::string(textBytes, 'x');
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The seconds of one run of work, from a batch of runs; negative when work failed.
double timeOf(const std::function<bool()>& work) {
  int runs = 0;
  const double start = now();
  double elapsed = 0;
  do {
    if (!work()) return -1;
    ++runs;
    elapsed = now() - start;
  } while (elapsed < kMinBatchSeconds);
  return elapsed / runs;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct TimedCase {
  std::string workload;
  int rounds = kRounds;  // fewer for work that takes seconds
  bool atLeast = false;  // the target is a least ratio: the floor's work must be that much faster
  double megabytes = 0;  // what the library works through: the source, or the database read
  std::function<bool()> library;
  std::string floorName;
  std::function<bool()> floor;
  double target = 0;  // the largest ratio to the floor that meets the target
  std::vector<double> libraryTimes, floorTimes, ratios;
};

// Either work measured in a child of this process, or a whole program run.
struct MemoryCase {
  std::string workload;
  std::function<bool()> work;
  double targetMiB = 0;
  std::vector<std::string> program;
};

bool runTimedCases(std::vector<TimedCase>& cases) {
  for (int round = 0; round < kRounds; ++round) {
    for (TimedCase& c : cases) {
      if (round >= c.rounds) continue;
      const double library = timeOf(c.library);
      const double floor = timeOf(c.floor);
      if (library < 0 || floor <= 0) {
        std::cerr << c.workload << ": the work failed\n";
        return false;
      }
      c.libraryTimes.push_back(library);
      c.floorTimes.push_back(floor);
      c.ratios.push_back(library / floor);
    }
  }
  return true;
}

void printTimes(const std::vector<TimedCase>& cases) {
  std::printf(
      "\nTimes, median of %d interleaved rounds (files in %s):\n\n"
      "| workload | MB | ms | floor | floor ms | x floor | target | |\n"
      "|---|--:|--:|---|--:|--:|--:|---|\n",
      kRounds, fs::is_directory("/dev/shm") ? "/dev/shm" : "the temporary folder");
  for (const TimedCase& c : cases) {
    const double ratio = median(c.ratios);
    const bool met = c.atLeast ? ratio >= c.target : ratio <= c.target;
    std::printf("| %s | %.1f | %.2f | %s | %.2f | %.2f | %s %.3g | %s |\n", c.workload.c_str(),
                c.megabytes, 1000 * median(c.libraryTimes), c.floorName.c_str(),
                1000 * median(c.floorTimes), ratio, c.atLeast ? ">=" : "<=", c.target,
                met ? "met" : "missed");
  }
}

void printMemory(const std::vector<MemoryCase>& cases) {
  std::printf(
      "\nPeak memory: how far resident memory rises during the work in the library, in a child\n"
      "process, and the peak of the command-line tool's whole process:\n\n"
      "| workload | peak MiB | target | |\n|---|--:|--:|---|\n");
  for (const MemoryCase& c : cases) {
    const std::int64_t peak =
        c.program.empty() ? peakMemoryOf(c.work) : peakMemoryOfProgram(c.program);
    if (peak < 0) {
      std::printf("| %s | - | <= %.0f MiB | not measured |\n", c.workload.c_str(), c.targetMiB);
      continue;
    }
    const double mib = static_cast<double>(peak) / kMiB;
    std::printf("| %s | %.1f | <= %.0f MiB | %s |\n", c.workload.c_str(), mib, c.targetMiB,
                mib <= c.targetMiB ? "met" : "missed");
  }
}

// The peer: a converter of the same job in Perl with Debian's Text::CSV_XS and Palm::PDB, when
// it and they are there.
void addPeerCase(const WorkFolder& folder, const std::string& tool, const std::string& self,
                 std::vector<TimedCase>& timed) {
  const std::string peer = fs::path(self).parent_path().string() + "/peer-convert.pl";
  if (fs::exists(peer) &&
      runProgram({"/usr/bin/perl", "-MPalm::PDB", "-MText::CSV_XS", "-e", "1"})) {
    const std::string lf = folder.path("tool-lf.csv");
    const std::string peerOutput = folder.path("peer.pdb");
    const std::string toolOutput = folder.path("peer-tool.pdb");
    TimedCase p;
    p.workload = "the Perl peer (Text::CSV_XS, Palm::PDB) on plain with LF, whole process";
    p.megabytes = static_cast<double>(sizeOf(lf)) / 1e6;
    p.library = [peer, lf, peerOutput] {
      return runProgram({"/usr/bin/perl", peer, lf, peerOutput, "bench"});
    };
    p.floorName = "quillet convert of the same file";
    p.floor = [tool, lf, toolOutput] {
      return runProgram({tool, "convert", lf, "-o", toolOutput});
    };
    p.target = 20;
    p.atLeast = true;
    p.rounds = 3;
    timed.push_back(std::move(p));
  } else {
    std::cerr << "the Perl peer is not measured: " << peer
              << " or Debian's libpalm-perl and libtext-csv-xs-perl are missing\n";
  }
}

// The command-line tool on the plain workload in three forms, each against a process that does
// the conversion's file traffic alone; its dump --csv against cat of a text of the same size;
// and the text interface in process against QltDllConv on the same file.
bool addToolCases(const WorkFolder& folder, const std::string& tool, const std::string& self,
                  std::vector<TimedCase>& timed, std::vector<MemoryCase>& memory) {
  const std::string plain = makeSource(SourceKind::kPlain, fullLineCount(SourceKind::kPlain));
  struct Form {
    const char* stem;
    std::string bytes;
    const char* workload;
    double target;
  };
  const Form forms[] = {
      {"tool-plain", plain, "quillet convert plain, in the library's form, whole process", 1.5},
      {"tool-lf", withLineFeeds(plain), "quillet convert plain, UTF-8 with LF, whole process", 1.7},
      {"tool-utf16", inUtf16Le(plain),
       "quillet convert plain, UTF-16LE with its mark, whole "
       "process",
       2.0},
  };
  std::string database;
  for (const Form& form : forms) {
    const std::string source = folder.path(std::string(form.stem) + ".csv");
    const std::string output = folder.path(std::string(form.stem) + ".pdb");
    const std::string floorOutput = folder.path(std::string(form.stem) + "-floor.pdb");
    const std::vector<std::string> command = {tool, "convert", source, "-o", output};
    if (!writeWholeFile(source, form.bytes) || !runProgram(command)) {
      std::cerr << "quillet convert " << source << " fails\n";
      return false;
    }
    const std::string bytes = std::to_string(sizeOf(output));
    TimedCase c;
    c.workload = form.workload;
    c.megabytes = static_cast<double>(form.bytes.size()) / 1e6;
    c.library = [command] { return runProgram(command); };
    c.floorName = "a process: source read twice, output written and renamed";
    c.floor = [self, source, floorOutput, bytes] {
      return runProgram({self, "--floor", source, floorOutput, bytes});
    };
    c.target = form.target;
    timed.push_back(std::move(c));
    memory.push_back({std::string(form.workload), {}, 8, command});
    database = output;
  }
  const std::vector<std::string> dump = {tool, "dump", "--csv", database};
  const std::string text = folder.path("tool-plain.csv");
  TimedCase d;
  d.workload = "quillet dump --csv of the plain database, whole process";
  d.megabytes = static_cast<double>(sizeOf(database)) / 1e6;
  d.library = [dump] { return runProgram(dump); };
  d.floorName = "cat of the plain source";
  d.floor = [text] { return runProgram({"/bin/cat", text}); };
  d.target = 3;
  timed.push_back(std::move(d));
  memory.push_back({"quillet dump --csv of the plain database, whole process", {}, 8, dump});

  addPeerCase(folder, tool, self, timed);

  const std::string source = folder.path("tool-plain.csv");
  const std::string output = folder.path("text-interface.pdb");
  TimedCase t;
  t.workload = "qlt_convert plain in process";
  t.megabytes = static_cast<double>(plain.size()) / 1e6;
  t.library = [source, output] { return convertText(source, output); };
  t.floorName = "QltDllConv of the same file";
  t.floor = [source, output] { return convertTimes(source, output, 1); };
  t.target = 1.3;
  timed.push_back(std::move(t));
  return true;
}

// The library's conversions of the three workloads, each against its file traffic, and their
// peaks; plainDatabase is a copy of the plain one's database, for the reading cases.
bool addConversionCases(const WorkFolder& folder, const std::string& tool,
                        std::vector<TimedCase>& timed, std::vector<MemoryCase>& memory,
                        std::string& plainDatabase) {
  struct Conversion {
    SourceKind kind;
    const char* workload;
    double target;
  };
  const Conversion conversions[] = {
      {SourceKind::kPlain, "convert plain, 65,531 lines x 20 short fields", 1.4},
      {SourceKind::kQuoted, "convert quoted, 20,000 lines of quoted fields", 1.6},
      {SourceKind::kLongLines, "convert long lines, 2,000 x 20 fields of ~950 characters", 1.15},
  };
  for (const Conversion& conversion : conversions) {
    const std::string stem = sourceName(conversion.kind);
    const std::string source = folder.path(stem + ".csv");
    const std::string output = folder.path(stem + ".pdb");
    if (!writeWholeFile(source, makeSource(conversion.kind, fullLineCount(conversion.kind))) ||
        !convertTimes(source, output, 1)) {
      std::cerr << "the conversion of " << source << " fails\n";
      return false;
    }
    const std::int64_t outputBytes = sizeOf(output);
    const std::string floorOutput = folder.path(stem + "-floor.pdb");
    TimedCase c;
    c.workload = conversion.workload;
    c.megabytes = static_cast<double>(sizeOf(source)) / 1e6;
    c.library = [source, output] { return convertTimes(source, output, 1); };
    c.floorName = "source read twice, output written and renamed";
    c.floor = [source, floorOutput, outputBytes] {
      return conversionFloor(source.c_str(), floorOutput.c_str(), outputBytes);
    };
    c.target = conversion.target;
    timed.push_back(std::move(c));
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f MB source",
                  static_cast<double>(sizeOf(source)) / 1e6);
    memory.push_back({"convert " + stem + " (" + std::string(megabytes) + ")",
                      [source, output] { return convertTimes(source, output, 1); },
                      8,
                      {}});
    if (!tool.empty()) {
      memory.push_back({"quillet convert " + stem + ", the whole process",
                        {},
                        8,
                        {tool, "convert", source, "-o", output}});
    }
    if (conversion.kind == SourceKind::kPlain) {
      memory.push_back({"ten conversions of plain on one job",
                        [source, output] { return convertTimes(source, output, 10); },
                        8,
                        {}});
      // The database read back is a copy, so that the conversions timed cannot touch it.
      plainDatabase = folder.path("read.pdb");
      std::error_code error;
      fs::copy_file(output, plainDatabase, fs::copy_options::overwrite_existing, error);
      if (error) return false;
    }
  }

  return true;
}

// Reading every record of the plain database against reading it once, and the damaged database
// whose entries all name one record against the plain one's reading.
bool addReadingCases(const WorkFolder& folder, const std::string& plainDatabase,
                     std::vector<TimedCase>& timed) {
  const std::size_t plainRecords = fullLineCount(SourceKind::kPlain);
  const auto readPlain = [plainDatabase, plainRecords] {
    return readAllRecords(plainDatabase, plainRecords);
  };
  if (!readPlain()) {
    std::cerr << "reading every record of " << plainDatabase << " fails\n";
    return false;
  }
  TimedCase read;
  read.workload = "read every record of the plain database (20 slots of 1025)";
  read.megabytes = static_cast<double>(sizeOf(plainDatabase)) / 1e6;
  read.library = readPlain;
  read.floorName = "database read once";
  read.floor = [plainDatabase] { return readWholeFile(plainDatabase.c_str()) >= 0; };
  read.target = 2.5;
  timed.push_back(std::move(read));

  // The damaged database at three lengths of its endless text: its reading costs the same per
  // record however long the text is, about what a sound database of as many records costs.
  for (const std::size_t textMiB : {1, 4, 16}) {
    const std::string path = folder.path("shared-" + std::to_string(textMiB) + ".pdb");
    if (!writeWholeFile(path, sharedRecordDatabase(textMiB << 20))) return false;
    const auto readShared = [path] { return readAllRecords(path, 65535); };
    if (!readShared()) {
      std::cerr << "reading every record of " << path << " fails\n";
      return false;
    }
    TimedCase c;
    c.workload = "read 65,535 entries naming one record, its text " + std::to_string(textMiB) +
                 " MiB to the end";
    c.megabytes = static_cast<double>(sizeOf(path)) / 1e6;
    c.library = readShared;
    c.floorName = "every record of the plain database read";
    c.floor = readPlain;
    c.target = 2;
    timed.push_back(std::move(c));
  }

  return true;
}

int run(const std::string& tool, const std::string& self) {
  const WorkFolder folder;
  std::cerr << "generating the workloads in " << folder.root() << "...\n";
  std::vector<TimedCase> timed;
  std::vector<MemoryCase> memory;
  std::string plainDatabase;
  if (!addConversionCases(folder, tool, timed, memory, plainDatabase)) return 1;
  if (!tool.empty() && !addToolCases(folder, tool, self, timed, memory)) return 1;
  if (!addReadingCases(folder, plainDatabase, timed)) return 1;

  std::cerr << "timing " << timed.size() << " cases against their floors, " << kRounds
            << " rounds...\n";
  if (!runTimedCases(timed)) return 1;
  printTimes(timed);
  printMemory(memory);
  return 0;
}

}  // namespace
}  // namespace quillet::bench

// The command-line tool is measured when it stands beside this program, as in a build tree.
// With --floor SOURCE OUTPUT BYTES this program is the floor of a whole conversion process: it
// does a conversion's file traffic and nothing else.
int main(int argc, char** argv) {
  std::error_code error;
  namespace fs = std::filesystem;
  const fs::path self = fs::canonical("/proc/self/exe", error);
  const fs::path tool = error ? fs::path() : self.parent_path() / "quillet";
  if (argc == 5 && std::string(argv[1]) == "--floor") {
    return quillet::bench::conversionFloor(argv[2], argv[3], std::atoll(argv[4])) ? 0 : 1;
  }
  return quillet::bench::run(fs::exists(tool, error) ? tool.string() : std::string(),
                             self.string());
}
