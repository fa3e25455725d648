#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan64/byte_search.h"
#include "scan64/masked_turned_copy.h"

namespace {

using TurnedCopy = bool (*)(const char*, std::size_t, char*, char, char, char, char, char, char);

// The portable copy, and the AVX-512 one where this processor runs it.
std::vector<TurnedCopy> copiesHere() {
  std::vector<TurnedCopy> copies = {quillet::scan64::copyTurningWhereNone};
  if (quillet::scan64::runsMaskedTurnedCopy()) {
    copies.push_back(quillet::scan64::copyTurningWhereNoneMasked);
  }
  return copies;
}

// Texts of 0 to 140 bytes with their NULs turned into commas while none of the four stopping
// bytes is met: each stopping byte at every place, and NULs at every place, say what the byte
// at a time copy says, across the 16- and 8-byte steps, the rounds of four steps and the last
// step that overlaps, and the 64-byte blocks and the masked last one of the AVX-512 copy.
TEST(TurnedCopy, SaysWhatTheBytesOneAtATimeSay) {
  for (const TurnedCopy copyTurningWhereNone : copiesHere()) {
    for (std::size_t size = 0; size <= 140; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        for (const char put : {'\0', ',', '"', '\r', '\n', '\xFF'}) {
          std::string from(size, 'a');
          for (std::size_t k = 0; k < size; k += 3) from[k] = '\0';
          from[at] = put;
          std::string want = from;
          bool stops = false;
          for (char& c : want) {
            stops = stops || c == ',' || c == '"' || c == '\r' || c == '\n';
            if (c == '\0') c = ',';
          }
          std::string to(size + 16, 'z');
          const std::string where = std::to_string(size) + " bytes, " +
                                    std::to_string(int{static_cast<unsigned char>(put)}) + " at " +
                                    std::to_string(at);
          ASSERT_EQ(
              copyTurningWhereNone(from.data(), size, to.data(), '\0', ',', ',', '"', '\r', '\n'),
              !stops)
              << where;
          // Nothing is written past the copy.
          ASSERT_EQ(to.substr(size), std::string(16, 'z')) << where;
          if (!stops) {
            ASSERT_EQ(to.substr(0, size), want) << where;
          }
        }
      }
    }
  }
}

}  // namespace
