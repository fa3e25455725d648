#ifndef QUILLET_TEXT_STEADY_BYTES_H
#define QUILLET_TEXT_STEADY_BYTES_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/file.h"
#include "text/byte_source.h"
#include "text/running_hash.h"

namespace quillet::text {

// The bytes of a source read in several passes, which must all find the same bytes, so that
// what one pass checked is what a later one writes. A pass runs from a seek to the end: one that
// starts where an earlier one started must give as many bytes with the same hash, and the file's
// identity, size and times must stay as they were when this was made. Once they differ, the end
// of every pass is a failed read and changed() says so.
class SteadyBytes : public ByteSource {
 public:
  explicit SteadyBytes(ByteSource& bytes) : bytes_(bytes), first_(bytes.status()) {}
  bool seek(std::int64_t position) override;
  std::int64_t read(std::span<char> into) override;
  std::optional<platform::FileStatus> status() const override { return bytes_.status(); }

  // True when a pass found other bytes than an earlier one from the same start, or when the
  // file is no longer as it was when this was made.
  bool changed();

  // The file as it was when this was made; nothing when it is no file, or the system cannot
  // tell.
  const std::optional<platform::FileStatus>& firstStatus() const { return first_; }

 private:
  struct Pass {
    std::int64_t start = 0;
    std::uint64_t length = 0;
    std::uint64_t hash = 0;
  };
  void endPass();

  ByteSource& bytes_;
  std::optional<platform::FileStatus> first_;
  std::vector<Pass> passes_;  // the first whole pass from each start
  std::int64_t start_ = 0;    // where the pass under way started
  RunningHash hash_;          // of the pass under way
  bool reading_ = true;       // a pass is under way: it has started and not ended
  bool changed_ = false;
};

// True when the file at path is still the one seen, with the same size and times: for a source
// the library reads itself. Opening it never waits on it.
bool stillAsSeen(const char* path, const platform::FileStatus& seen);

}  // namespace quillet::text

#endif
