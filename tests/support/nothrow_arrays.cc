// The array allocations of a test program, replaced so that a test can refuse or watch the
// library's nothrow ones. Every array form comes from and goes back to malloc, so that the
// sanitizers see one pair.
#include "tests/support/nothrow_arrays.h"

#include <cstdlib>
#include <new>

namespace quillet::test {

bool (*nothrowArrayHook)(std::size_t bytes) = nullptr;

}  // namespace quillet::test

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  if (quillet::test::nothrowArrayHook != nullptr && !quillet::test::nothrowArrayHook(bytes)) {
    return nullptr;
  }
  return std::malloc(bytes > 0 ? bytes : 1);
}

void* operator new[](std::size_t bytes) {
  if (void* block = std::malloc(bytes > 0 ? bytes : 1)) return block;
  throw std::bad_alloc();
}
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
