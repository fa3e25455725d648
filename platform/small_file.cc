/*
 * Reads a file in pieces into one string, then judges its size by the bytes that arrived.
 */
#include "platform/small_file.h"

#include "platform/file.h"

namespace quillet::platform {
namespace {

std::string sizeInWords(std::size_t bytes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  // Only whole multiples are given in MiB: 1048576 reads "1 MiB", 1048577 reads "1048577 bytes".
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> readSmallFile(const char* path, std::size_t limit, bool refuseLink,
                                         std::string* why) {
  File file = File::openRegular(path, refuseLink, why);
  if (!file.isOpen()) return std::nullopt;
  // One byte more than the limit tells a file that holds too much, however it grew.
  std::string text(limit + 1, '\0');
  std::size_t got = 0;
  // A read may give fewer bytes than asked for, so this goes on until the file ends or the buffer
  // is full.
  while (got < text.size()) {
    const std::int64_t n = file.read(text.data() + got, text.size() - got);
    if (n < 0) {
      if (why != nullptr) *why = "a read of it failed";
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // With a limit of 10, got stops at 11 at most: 10 passes, 11 is refused.
  if (got > limit) {
    if (why != nullptr) *why = "it holds more than " + sizeInWords(limit) + ", the most read";
    return std::nullopt;
  }
  text.resize(got);
  return text;
}

}  // namespace quillet::platform
