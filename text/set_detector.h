#ifndef QUILLET_TEXT_SET_DETECTOR_H
#define QUILLET_TEXT_SET_DETECTOR_H

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/character_set.h"
#include "text/byte_source.h"

namespace quillet::text {

// What the detector made of a source's bytes.
struct DetectedSet {
  const platform::CharacterSet* set = nullptr;  // never nullptr once finished
  bool sure = false;  // enough text outside ASCII for the detector to tell; else assumed
};

// The character set of bytes that are neither UTF-8 nor UTF-16, found by uchardet from bytes
// fed to it in pieces. The device's set is a hint: it settles a choice between sets of one
// family that the bytes cannot tell apart, and it is the set assumed when they hold too little.
class SetDetector {
 public:
  // Bytes outside ASCII a source must hold before a guess counts as sure.
  static constexpr std::size_t kSureBytes = 24;
  // Bytes given to uchardet at most, in the pieces that hold text outside ASCII; every byte is
  // counted for the choice within a family.
  static constexpr std::size_t kDetectorBytes = 256 * 1024;

  explicit SetDetector(const platform::CharacterSet& device);
  ~SetDetector();
  SetDetector(const SetDetector&) = delete;
  SetDetector& operator=(const SetDetector&) = delete;

  void feed(std::string_view bytes);
  DetectedSet finish();

 private:
  const platform::CharacterSet& device_;
  void* detector_;                       // uchardet's, nullptr when it could not be made
  std::array<std::size_t, 128> high_{};  // counts of each byte from 0x80 on
  std::size_t highBytes_ = 0;
  std::size_t fed_ = 0;  // bytes given to uchardet
};

// The set of the bytes from offset to the end, read in pieces of pieceSize; nothing when a read
// fails.
std::optional<DetectedSet> detectSet(ByteSource& bytes, std::size_t offset,
                                     const platform::CharacterSet& device, std::size_t pieceSize);

}  // namespace quillet::text

#endif
