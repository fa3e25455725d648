#include "platform/buffered_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quillet::platform {

BufferedReader::BufferedReader(File file) : file_(std::move(file)) {
  if (file_.isOpen()) {
    buffer_.reset(new (std::nothrow) char[kBufferSize]);
    if (!buffer_) file_.close();
  }
}

bool BufferedReader::refill() {
  if (!file_.isOpen() || failed_) return false;
  bufferStart_ += static_cast<std::int64_t>(end_);
  next_ = end_ = 0;
  const std::int64_t got = file_.read(buffer_.get(), kBufferSize);
  if (got < 0) {
    failed_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  return end_ > 0;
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

bool BufferedReader::seek(std::int64_t position) {
  if (!file_.isOpen() || position < 0) return false;
  // A position inside the buffer costs no system call.
  if (position >= bufferStart_ && position <= bufferStart_ + static_cast<std::int64_t>(end_)) {
    next_ = static_cast<std::size_t>(position - bufferStart_);
    return true;
  }
  if (!file_.seek(position)) return false;
  bufferStart_ = position;
  next_ = end_ = 0;
  failed_ = false;
  return true;
}

BufferedWriter::BufferedWriter(File file) : file_(std::move(file)) {
  if (file_.isOpen()) {
    buffer_.reset(new (std::nothrow) char[kBufferSize]);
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
  if (bytes.size() >= kBufferSize) {
    if (!flush()) return false;
    if (!file_.write(bytes.data(), bytes.size())) return !(failed_ = true);
    flushedEnd_ += static_cast<std::int64_t>(bytes.size());
    return true;
  }
  if (used_ + bytes.size() > kBufferSize && !flush()) return false;
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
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
