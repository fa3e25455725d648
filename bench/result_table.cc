/*
 * Collects benchmark timings while the runs go on and turns them into one table at the end.
 * ReportContext stores the machine line, and ReportRuns reduces the runs of each function name to
 * a single Timing in seconds or an error. Finalize must come last: it looks up the library and
 * floor timing of each row through timingOf, prints their ratio beside the peak memory measured
 * beforehand, and sets the flags behind allTargetsHold and anyFailure.
 */
#include "bench/result_table.h"

#include <cstdio>
#include <ostream>

namespace quillet::bench {
namespace {

constexpr double kMegabyte = 1e6;
constexpr double kMebibyte = 1024.0 * 1024.0;

double secondsPerUnit(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1e-9;
    case benchmark::kMicrosecond:
      return 1e-6;
    case benchmark::kMillisecond:
      return 1e-3;
    case benchmark::kSecond:
      return 1.0;
  }
  return 1.0;
}

std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// A negative count means no value and prints as "-"; 16777216 bytes print as "16.0".
std::string mebibytes(std::int64_t bytes) {
  return bytes < 0 ? "-" : format("%.1f", static_cast<double>(bytes) / kMebibyte);
}

}  // namespace

bool ResultTable::ReportContext(const Context& context) {
  char text[160];
  std::snprintf(text, sizeof text, "%d CPUs at %.0f MHz", context.cpu_info.num_cpus,
                context.cpu_info.cycles_per_second / 1e6);
  machine_ = text;
  // Returning true lets the benchmarks go ahead; false would stop them.
  return true;
}

void ResultTable::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    Timing& timing = timings_[run.run_name.function_name];
    if (run.error_occurred) {
      // The error stays in the entry, so timingOf rejects this name even if other repetitions
      // succeed.
      timing.error = run.error_message;
      continue;
    }
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    // Single repetitions overwrite each other until the median arrives; after that only another
    // median may replace it. Without repetitions the one plain run stands.
    if (timing.median && !median) continue;
    // Runs may report in different units, so all are brought to seconds: 2.5 ms becomes 0.0025.
    timing.seconds = run.GetAdjustedRealTime() * secondsPerUnit(run.time_unit);
    timing.median = median;
  }
}

const ResultTable::Timing* ResultTable::timingOf(const std::string& name) const {
  const auto found = timings_.find(name);
  if (found == timings_.end()) return nullptr;
  // Refusing zero times also keeps the divisions in Finalize from dividing by zero.
  if (!found->second.error.empty() || found->second.seconds <= 0) return nullptr;
  return &found->second;
}

void ResultTable::Finalize() {
  std::ostream& out = GetOutputStream();
  out << "Library against its I/O floor on this machine (" << machine_
      << "); floor: the same files with plain 64 KiB reads and writes. MB = 10^6 bytes, MiB = "
         "2^20 bytes.\nTargets: time within "
      << format("%.0f", kMaxFloorRatio)
      << "x the floor; peak memory of a conversion at most 1.3 x source + 16 MiB.\n\n";
  out << "| workload | size | MB | time ms | MB/s | floor ms | x floor | peak MiB | bound MiB | "
         "targets |\n";
  out << "|---|---|--:|--:|--:|--:|--:|--:|--:|---|\n";
  allHold_ = true;
  for (const TableRow& row : rows_) {
    const Timing* library = timingOf(row.libraryCase);
    const Timing* floor = timingOf(row.floorCase);
    const double megabytes = static_cast<double>(row.bytes) / kMegabyte;
    out << "| " << row.workload << " | " << row.size << " | " << format("%.1f", megabytes) << " | ";
    // A ratio needs both timings. When both are lacking, the row gives the library's reason.
    if (library == nullptr || floor == nullptr) {
      // A case left out by a filter has no timing at all; one that failed has its message.
      const auto missing = timings_.find(library == nullptr ? row.libraryCase : row.floorCase);
      const bool failed = missing != timings_.end();
      out << "- | - | - | - | " << mebibytes(row.peakMemory) << " | " << mebibytes(row.memoryBound)
          << " | " << (failed ? "failed: " + missing->second.error : std::string("not run"))
          << " |\n";
      anyFailure_ = anyFailure_ || failed;
      allHold_ = false;
      continue;
    }
    // With 40 ms against a floor of 10 ms the ratio is 4.00, above kMaxFloorRatio, so the time is
    // missed.
    const double ratio = library->seconds / floor->seconds;
    std::string verdict;
    if (ratio > kMaxFloorRatio) verdict = "time missed";
    // A negative bound means no memory target; with a bound, a peak that could not be measured
    // counts as missed.
    if (row.memoryBound >= 0 && (row.peakMemory < 0 || row.peakMemory > row.memoryBound)) {
      verdict += verdict.empty() ? "memory missed" : ", memory missed";
    }
    if (verdict.empty()) verdict = "ok";
    if (verdict != "ok") allHold_ = false;
    out << format("%.2f", library->seconds * 1e3) << " | "
        << format("%.0f", megabytes / library->seconds) << " | "
        << format("%.2f", floor->seconds * 1e3) << " | " << format("%.2f", ratio) << " | "
        << mebibytes(row.peakMemory) << " | " << mebibytes(row.memoryBound) << " | " << verdict
        << " |\n";
  }
  out << '\n'
      << (allHold_ ? "All targets hold." : "Some targets are missed (see the last column).")
      << '\n';
  out.flush();
}

}  // namespace quillet::bench
