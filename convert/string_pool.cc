#include "convert/string_pool.h"

#include <cstdlib>
#include <cstring>

namespace quillet {

char* StringPool::copy(std::string_view text) {
  const std::size_t bytes = sizeof(Block) + text.size() + 1;
  if (bytes < text.size()) return nullptr;
  auto* block = static_cast<Block*>(std::malloc(bytes));
  if (block == nullptr) return nullptr;
  block->previous = head_;
  head_ = block;
  char* copy = reinterpret_cast<char*>(block + 1);
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void StringPool::release() {
  while (head_ != nullptr) {
    Block* previous = head_->previous;
    std::free(head_);
    head_ = previous;
  }
}

}  // namespace quillet
