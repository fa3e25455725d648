#ifndef QUILLET_BENCH_RESULT_TABLE_H
#define QUILLET_BENCH_RESULT_TABLE_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillet::bench {

// One line of the table: a workload at one size, the benchmark that times the library doing it
// and the benchmark that times its floor, both run in the same program on the same files.
struct TableRow {
  std::string workload;
  std::string size;         // "1/4", "1/2", "full"
  std::int64_t bytes = 0;   // what MB/s counts: the source, or the database read
  std::string libraryCase;  // benchmark names
  std::string floorCase;
  std::int64_t peakMemory = -1;   // bytes; -1 when it could not be measured
  std::int64_t memoryBound = -1;  // bytes; -1 when the workload has no memory target
};

// The targets every row is held to.
inline constexpr double kMaxFloorRatio = 3.0;

// A reporter that keeps the time of every benchmark (the median when there are repetitions)
// and, once all have run, prints one table: workload, time, MB/s, ratio to the floor, peak
// memory and whether the targets hold.
class ResultTable : public benchmark::BenchmarkReporter {
 public:
  explicit ResultTable(std::vector<TableRow> rows) : rows_(std::move(rows)) {}

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

  // After Finalize: every row was timed and met its targets.
  bool allTargetsHold() const { return allHold_; }
  // After Finalize: some benchmark failed or did not run.
  bool anyFailure() const { return anyFailure_; }

 private:
  struct Timing {
    double seconds = 0;  // per iteration
    bool median = false;
    std::string error;
  };

  const Timing* timingOf(const std::string& name) const;

  std::vector<TableRow> rows_;
  std::map<std::string, Timing> timings_;
  std::string machine_;
  bool allHold_ = false;
  bool anyFailure_ = false;
};

}  // namespace quillet::bench

#endif
