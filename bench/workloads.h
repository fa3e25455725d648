#ifndef QUILLET_BENCH_WORKLOADS_H
#define QUILLET_BENCH_WORKLOADS_H

#include <cstddef>
#include <string>

namespace quillet::bench {

// The source texts the benchmarks convert. Each is generated from a fixed seed, so every run
// on every machine converts the same bytes.
enum class SourceKind {
  kPlain,      // 65,531 lines of 20 plain fields of about 8 characters: the largest database
  kQuoted,     // 20,000 lines of 20 quoted fields full of doubled quotes and embedded commas
  kLongLines,  // 2,000 lines of about 20,000 characters
};

// The name a table row gives the kind: "plain", "quoted", "long-lines".
const char* sourceName(SourceKind kind);

// The number of lines of a kind at its full size.
std::size_t fullLineCount(SourceKind kind);

// The source text of kind with lineCount lines, each ended by carriage return and line feed.
// The first lines are the same whatever lineCount is.
std::string makeSource(SourceKind kind, std::size_t lineCount);

// The same text with line feeds alone for line ends, as the command-line tool copies into the
// library's form.
std::string withLineFeeds(const std::string& source);

// An ASCII text in UTF-16 LE after its byte-order mark, as the command-line tool decodes.
std::string inUtf16Le(const std::string& ascii);

}  // namespace quillet::bench

#endif
