#ifndef QUILLET_BENCH_IO_FLOOR_H
#define QUILLET_BENCH_IO_FLOOR_H

#include <cstddef>
#include <cstdint>

namespace quillet::bench {

// The least a conversion or a read can cost on this machine: the same file traffic done with
// plain 64 KiB reads and writes through the platform's files, with no work in between.
inline constexpr std::size_t kFloorChunk = 64 * 1024;

// Reads the whole file once; gives the number of bytes read, or -1 when it cannot be read.
std::int64_t readWholeFile(const char* path);

// A conversion's floor: its source read twice, and its output's size written to a new file
// that then replaces output by the same steps (and syncs) as a conversion's output.
bool conversionFloor(const char* source, const char* output, std::int64_t outputBytes);

}  // namespace quillet::bench

#endif
