// Scanning a line costs time in proportion to its length, however its quotes fall: each case
// runs at a quarter, half and the whole of the longest line, and reports its complexity.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "convert/scan/fields.h"
#include "convert/scan/read_line.h"

namespace {

using quillet::convert::kMaxLineLength;

// Walks every field of a fresh copy of line with the in-place field rules. Every case times the
// copy too: it costs the same for every line of a length.
void walkFields(benchmark::State& state, const std::string& line) {
  std::vector<char> work(line.size() + 1);
  std::size_t fields = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), line.c_str(), line.size() + 1);
    char* start = work.data();
    for (;;) {
      const quillet::convert::Field field = quillet::convert::takeField(start);
      benchmark::DoNotOptimize(field.text.data());
      ++fields;
      if (field.last()) break;
      start = field.next;
    }
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(static_cast<std::int64_t>(line.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
  state.counters["fields"] =
      benchmark::Counter(static_cast<double>(fields) / static_cast<double>(state.iterations()));
}

std::size_t lengthOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

// A line of nothing but double quotes: one quoted field whose every pair is un-doubled.
void BM_AllQuotes(benchmark::State& state) { walkFields(state, std::string(lengthOf(state), '"')); }

// A quoted field of doubled quotes over half the line, then plain fields that must move left.
void BM_DoubledQuotesThenFields(benchmark::State& state) {
  const std::size_t n = lengthOf(state);
  std::string line = "\"" + std::string((n / 2) & ~std::size_t{1}, '"') + "\"";
  while (line.size() + 4 <= n) line += ",abc";
  walkFields(state, line);
}

// The baseline: short plain fields and no quote at all.
void BM_PlainFields(benchmark::State& state) {
  std::string line;
  while (line.size() + 4 <= lengthOf(state)) line += "abc,";
  walkFields(state, line);
}

// Un-doubling alone, from just after the opening quote of an all-quote line.
void BM_UnquoteField(benchmark::State& state) {
  const std::string line(lengthOf(state), '"');
  std::vector<char> work(line.size() + 1);
  for (auto _ : state) {
    std::memcpy(work.data(), line.c_str(), line.size() + 1);
    benchmark::DoNotOptimize(quillet::convert::unquoteField(work.data() + 1));
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(static_cast<std::int64_t>(line.size()));
}

// A record of 20 cells, each a quoted field with doubled quotes, split as the second pass does.
void BM_SplitQuotedRecord(benchmark::State& state) {
  const std::size_t n = lengthOf(state);
  const std::size_t cell = n / 20;
  std::string line;
  for (int i = 0; i < 20; ++i) {
    if (i > 0) line += ',';
    line += '"' + std::string(cell > 3 ? (cell - 3) & ~std::size_t{1} : 0, '"') + '"';
  }
  std::vector<char> work(line.size() + 1);
  const char* cells[20];
  for (auto _ : state) {
    std::memcpy(work.data(), line.c_str(), line.size() + 1);
    quillet::convert::splitRecord(work.data(), cells);
    benchmark::DoNotOptimize(cells);
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(static_cast<std::int64_t>(line.size()));
}

constexpr std::int64_t kLongest = static_cast<std::int64_t>(kMaxLineLength);

void lineLengths(benchmark::internal::Benchmark* b) {
  b->Arg(kLongest / 4)->Arg(kLongest / 2)->Arg(kLongest)->Complexity(benchmark::oN);
}

BENCHMARK(BM_AllQuotes)->Apply(lineLengths);
BENCHMARK(BM_DoubledQuotesThenFields)->Apply(lineLengths);
BENCHMARK(BM_PlainFields)->Apply(lineLengths);
BENCHMARK(BM_UnquoteField)->Apply(lineLengths);
BENCHMARK(BM_SplitQuotedRecord)->Apply(lineLengths);

}  // namespace

BENCHMARK_MAIN();
