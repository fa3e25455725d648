#ifndef QUILLET_PLATFORM_SPARE_BUFFERS_H
#define QUILLET_PLATFORM_SPARE_BUFFERS_H

#include <cstddef>
#include <memory>

namespace quillet::platform {

// The buffers of buffered files, all of one size. A file done with its buffer leaves it for the
// next one, up to a few kept at a time: a conversion opens a reader and a writer each time, and
// memory handed back to the system comes back as fresh pages, each costing a fault and a
// clearing.
inline constexpr std::size_t kFileBufferSize = 256 * 1024;

struct SpareBufferReturn {
  void operator()(char* bytes) const;
};
using FileBuffer = std::unique_ptr<char[], SpareBufferReturn>;

// A buffer of kFileBufferSize bytes, a kept one when there is one; empty without memory.
FileBuffer takeFileBuffer();

}  // namespace quillet::platform

#endif
