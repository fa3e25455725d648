#ifndef QUILLET_TESTS_SUPPORT_NOTHROW_ARRAYS_H
#define QUILLET_TESTS_SUPPORT_NOTHROW_ARRAYS_H

namespace quillet::test {

// A program linked with nothrow_arrays.cc offers each of its nothrow array allocations (the
// library's own) to this hook first: false refuses it (it gives nullptr). Null grants them all.
extern bool (*nothrowArrayHook)();

}  // namespace quillet::test

#endif
