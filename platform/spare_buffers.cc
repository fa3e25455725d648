#include "platform/spare_buffers.h"

#include <atomic>
#include <new>

namespace quillet::platform {
namespace {

// A reader and a writer of one conversion, or of one reading and one conversion at once.
std::atomic<char*> spares[2];

// Hands the kept buffers back when the library is unloaded.
struct SparesRelease {
  ~SparesRelease() {
    for (std::atomic<char*>& spare : spares) delete[] spare.exchange(nullptr);
  }
} release;

}  // namespace

void SpareBufferReturn::operator()(char* bytes) const {
  for (std::atomic<char*>& spare : spares) {
    char* none = nullptr;
    if (spare.compare_exchange_strong(none, bytes)) return;
  }
  delete[] bytes;
}

FileBuffer takeFileBuffer() {
  for (std::atomic<char*>& spare : spares) {
    if (char* bytes = spare.exchange(nullptr)) return FileBuffer(bytes);
  }
  return FileBuffer(new (std::nothrow) char[kFileBufferSize]);
}

}  // namespace quillet::platform
