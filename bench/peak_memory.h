#ifndef QUILLET_BENCH_PEAK_MEMORY_H
#define QUILLET_BENCH_PEAK_MEMORY_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillet::bench {

// How far the resident memory of a process rose above where it stood when work began: work
// runs once in a child process of its own, so that memory freed by earlier work and kept by
// the allocator cannot hide what this work needs. Gives -1 when work reports failure or the
// system cannot say.
std::int64_t peakMemoryOf(const std::function<bool()>& work);

// The peak resident memory of a program run with arguments (arguments[0] its path, standard
// output dropped): the whole process, as a user of the program sees it. Gives -1 when it cannot
// be run or does not exit with 0.
std::int64_t peakMemoryOfProgram(const std::vector<std::string>& arguments);

}  // namespace quillet::bench

#endif
