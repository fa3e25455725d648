// Writes the plain workload (65,531 lines of 20 fields, CR LF) to the file named, for the
// benchmark of the WebAssembly module (web_bench.mjs), which converts the same bytes.
#include <cstdio>

#include "bench/workloads.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  using quillet::bench::SourceKind;
  const std::string text = quillet::bench::makeSource(
      SourceKind::kPlain, quillet::bench::fullLineCount(SourceKind::kPlain));
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
