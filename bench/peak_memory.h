#ifndef QUILLET_BENCH_PEAK_MEMORY_H
#define QUILLET_BENCH_PEAK_MEMORY_H

#include <cstdint>
#include <functional>

namespace quillet::bench {

// How far the resident memory of a process rose above where it stood when work began: work
// runs once in a child process of its own, so that memory freed by earlier work and kept by
// the allocator cannot hide what this work needs. Gives -1 when work reports failure or the
// system cannot say.
std::int64_t peakMemoryOf(const std::function<bool()>& work);

}  // namespace quillet::bench

#endif
