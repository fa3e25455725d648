#ifndef QUILLET_TESTS_SUPPORT_NOTHROW_ARRAYS_H
#define QUILLET_TESTS_SUPPORT_NOTHROW_ARRAYS_H

#include <cstddef>

namespace quillet::test {

// A program linked with nothrow_arrays.cc offers each of its nothrow array allocations (the
// library's own) to this hook first, with its size in bytes: false refuses it (it gives
// nullptr). Null grants them all.
extern bool (*nothrowArrayHook)(std::size_t bytes);

}  // namespace quillet::test

#endif
