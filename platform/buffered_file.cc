#include "platform/buffered_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quillet::platform {

BufferedReader::BufferedReader(File file) : file_(std::move(file)) {
  if (file_.isOpen()) {
    buffer_ = takeFileBuffer();
    if (!buffer_) file_.close();
  }
}

bool BufferedReader::refill() {
  if (!file_.isOpen() || failed_) return false;
  const std::int64_t at = bufferStart_ + static_cast<std::int64_t>(end_);
  bufferStart_ = at;
  next_ = end_ = 0;
  // The end of the file, once met there, is not asked for again.
  if (at == endSeen_) return false;
  if (at != systemPosition_) {
    if (!file_.seek(at)) {
      failed_ = true;
      return false;
    }
    systemPosition_ = at;
  }
  // A read that goes on from what the buffer holds, after the small first reads, lands after
  // it while there is room, so that what was read since the jump stays at hand.
  const bool append = held_ > 0 && at == heldStart_ + static_cast<std::int64_t>(held_) &&
                      held_ + readSize_ <= kBufferSize;
  const std::size_t offset = append ? held_ : 0;
  const std::int64_t got = file_.read(buffer_.get() + offset, readSize_);
  readSize_ = std::min(2 * readSize_, kBufferSize);
  if (got < 0) {
    failed_ = true;
    systemPosition_ = -1;
    return false;
  }
  // At the end of the file the buffer keeps what it held.
  if (got == 0) {
    endSeen_ = at;
    return false;
  }
  systemPosition_ = at + got;
  if (systemPosition_ > endSeen_) endSeen_ = -1;
  if (!append) heldStart_ = at;
  held_ = offset + static_cast<std::size_t>(got);
  bufferStart_ = heldStart_;
  next_ = offset;
  end_ = held_;
  return true;
}

std::size_t BufferedReader::readSpanning(std::span<char> into) {
  std::size_t done = 0;
  while (done < into.size()) {
    if (next_ == end_ && !refill()) break;
    const std::size_t n = std::min(into.size() - done, end_ - next_);
    std::memcpy(into.data() + done, buffer_.get() + next_, n);
    next_ += n;
    done += n;
  }
  return done;
}

bool BufferedReader::seekElsewhere(std::int64_t position) {
  if (!file_.isOpen() || position < 0) return false;
  // The system's position is set by the next read that needs it. A jump no longer than the
  // next read would have been is reading on; any other starts again with a small read.
  const std::int64_t heldEnd = heldStart_ + static_cast<std::int64_t>(held_);
  if (position < heldEnd || position - heldEnd > static_cast<std::int64_t>(readSize_)) {
    readSize_ = kFirstReadAfterSeek;
  }
  bufferStart_ = position;
  next_ = end_ = 0;
  failed_ = false;
  return true;
}

bool BufferedReader::seekAnew(std::int64_t position) {
  held_ = 0;
  heldStart_ = -1;
  endSeen_ = -1;
  return seek(position);
}

BufferedWriter::BufferedWriter(File file) : file_(std::move(file)) {
  if (file_.isOpen()) {
    buffer_ = takeFileBuffer();
    if (!buffer_) {
      file_.close();
      failed_ = true;
    }
  }
}

bool BufferedWriter::writeChecked(std::span<const char> bytes) {
  if (failed_ || !file_.isOpen()) return false;
  // An empty text may come with no address at all, which memcpy must not be given.
  if (bytes.empty()) return true;
  // The buffer is filled to its last byte before it goes out, so that the system is given
  // whole blocks; what is left of a large write goes out directly, whole blocks of it.
  const std::size_t room = kBufferSize - used_;
  const std::size_t first = std::min(room, bytes.size());
  std::memcpy(buffer_.get() + used_, bytes.data(), first);
  used_ += first;
  bytes = bytes.subspan(first);
  if (bytes.empty()) return true;
  if (!flush()) return false;
  const std::size_t direct = bytes.size() - bytes.size() % kBufferSize;
  if (direct > 0) {
    if (!file_.write(bytes.data(), direct)) return !(failed_ = true);
    flushedEnd_ += static_cast<std::int64_t>(direct);
    bytes = bytes.subspan(direct);
  }
  if (!bytes.empty()) std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
  return true;
}

bool BufferedWriter::flush() {
  if (failed_ || !file_.isOpen()) return false;
  if (used_ > 0) {
    if (!file_.write(buffer_.get(), used_)) return !(failed_ = true);
    flushedEnd_ += static_cast<std::int64_t>(used_);
    used_ = 0;
  }
  return true;
}

bool BufferedWriter::seek(std::int64_t position) {
  if (!flush()) return false;
  if (!file_.seek(position)) return !(failed_ = true);
  flushedEnd_ = position;
  return true;
}

bool BufferedWriter::close() {
  const bool flushed = file_.isOpen() ? flush() : false;
  const bool closed = file_.close();
  return flushed && closed && !failed_;
}

File BufferedWriter::release() {
  const bool flushed = file_.isOpen() && flush() && !failed_;
  File file = std::move(file_);
  if (!flushed) file.close();
  return file;
}

}  // namespace quillet::platform
