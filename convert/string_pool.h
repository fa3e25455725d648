#ifndef QUILLET_CONVERT_STRING_POOL_H
#define QUILLET_CONVERT_STRING_POOL_H

#include <cstddef>
#include <string_view>

namespace quillet {

// A chain of text blocks owned by one job, newest first. Each block holds the link to the
// block made before it, then one text with its terminating zero. Texts stay where they are
// until the whole chain is released, so callers may keep pointers into them (and split them in
// place) for the rest of the job's life.
class StringPool {
 public:
  StringPool() = default;
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;
  ~StringPool() { release(); }

  // Copies text into a new block and gives the copy, or nullptr when no memory is left.
  char* copy(std::string_view text);

  // Frees every block; the pool is empty afterwards.
  void release();

  bool empty() const { return head_ == nullptr; }

 private:
  struct Block {
    Block* previous;
    // The text follows the block header directly.
  };
  Block* head_ = nullptr;
};

// Where every pool gets and returns its blocks: std::malloc and std::free unless replaced.
// Tests put in functions that count blocks or refuse them; a replacement must hand out memory
// that std::free can release (or nullptr) and release it as std::free does, since blocks made
// before the replacement may be released after it.
struct PoolAllocator {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block);
};

// Puts in an allocator for every pool and gives the one it replaces.
PoolAllocator setPoolAllocator(PoolAllocator allocator);

}  // namespace quillet

#endif
