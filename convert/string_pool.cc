/*
 * Keeps copied texts in a linked chain of blocks, newest at the head, all obtained through one
 * allocator pair shared by every pool.
 */
#include "convert/string_pool.h"

#include <cstdlib>
#include <cstring>

namespace quillet {
namespace {

void* mallocBlock(std::size_t bytes) { return std::malloc(bytes); }
void freeBlock(void* block) { std::free(block); }

PoolAllocator poolAllocator{mallocBlock, freeBlock};

}  // namespace

PoolAllocator setPoolAllocator(PoolAllocator allocator) {
  const PoolAllocator previous = poolAllocator;
  poolAllocator = allocator;
  return previous;
}

char* StringPool::copy(std::string_view text) {
  const std::size_t bytes = sizeof(Block) + text.size() + 1;
  // A sum that wrapped around is smaller than the text's own size.
  if (bytes < text.size()) return nullptr;
  auto* block = static_cast<Block*>(poolAllocator.allocate(bytes));
  if (block == nullptr) return nullptr;
  block->previous = head_;
  head_ = block;
  char* copy = reinterpret_cast<char*>(block + 1);
  // An empty view may hold a null pointer, which memcpy must not get.
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void StringPool::release() {
  while (head_ != nullptr) {
    // The link lies inside the block, so it is read before the block goes.
    Block* previous = head_->previous;
    poolAllocator.release(head_);
    head_ = previous;
  }
}

}  // namespace quillet
