#include "text/decoded_text.h"

#include <algorithm>

namespace quillet::text {
namespace {

// No character of a set we know takes more bytes: fewer left at the end of a read may be a
// character cut short rather than bytes that are none.
constexpr std::size_t kLongestCharacter = 4;

}  // namespace

DecodedText::DecodedText(ByteSource& bytes, const SourceCoding& coding, std::size_t pieceSize)
    : bytes_(bytes), coding_(coding), pieceSize_(std::max<std::size_t>(pieceSize, 1)) {
  rewind();
}

void DecodedText::rewind() {
  pending_.clear();
  pendingAt_ = static_cast<std::int64_t>(coding_.markLength);
  lineFeeds_ = 0;
  started_ = false;
  ended_ = false;
  problem_.reset();
  if (!bytes_.seek(pendingAt_)) stop("a read of it failed; check the disk");
}

std::string_view DecodedText::stop(std::string problem) {
  problem_ = std::move(problem);
  ended_ = true;
  return {};
}

std::string_view DecodedText::next() {
  for (;;) {
    if (ended_) return {};
    const std::size_t held = pending_.size();
    std::string& into = coding_.decodes() ? pending_ : piece_;
    into.resize(held + pieceSize_);
    const std::int64_t count = bytes_.read({into.data() + held, pieceSize_});
    if (count < 0) return stop("a read of it failed; check the disk");
    into.resize(held + static_cast<std::size_t>(count));
    if (!coding_.decodes()) {
      if (count == 0) ended_ = true;
      return piece_;
    }
    if (count == 0 && pending_.empty() && started_) {
      ended_ = true;
      return {};
    }
    // The first conversion runs even for an empty text, so that a set the system cannot
    // convert is found.
    started_ = true;
    const platform::CharacterSet& set = *coding_.source;
    platform::Converted converted = platform::decodeToUtf8(set, pending_);
    if (converted.unavailable) {
      return stop(std::string("this system cannot convert ") + set.name +
                  "; give another --encoding");
    }
    lineFeeds_ +=
        static_cast<std::size_t>(std::count(converted.bytes.begin(), converted.bytes.end(), '\n'));
    if (converted.complete()) {
      pendingAt_ += static_cast<std::int64_t>(pending_.size());
      pending_.clear();
    } else if (count == 0 || pending_.size() - converted.failedAt >= kLongestCharacter) {
      return stop("the bytes at offset " +
                  std::to_string(pendingAt_ + static_cast<std::int64_t>(converted.failedAt)) +
                  " (line " + std::to_string(lineFeeds_ + 1) + ") are no " + set.name +
                  " text; give the source's character set with --encoding");
    } else {
      pending_.erase(0, converted.failedAt);
      pendingAt_ += static_cast<std::int64_t>(converted.failedAt);
    }
    if (count == 0) ended_ = true;
    if (!converted.bytes.empty()) {
      piece_ = std::move(converted.bytes);
      return piece_;
    }
  }
}

}  // namespace quillet::text
