/*
 * Pins the password digest to exact 32-bit values, first with the default settings, then with
 * settings given as arguments.
 */
#include "convert/options/password_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quillet::convert::digestPassword;

TEST(PasswordDigest, TheLibrarysSettings) {
  EXPECT_EQ(quillet::convert::kDigestSeed, 5381);
  EXPECT_EQ(quillet::convert::kDigestMultiplier, 33);
  EXPECT_EQ(quillet::convert::kDigestMirrorFactor, 7);
}

// The mirror of a character is the one equally far from the other end: "ab" gives 5381 * 33 + 97 -
// 7 * 98 = 176984, then 176984 * 33 + 98 - 7 * 97 = 5839891.
TEST(PasswordDigest, MixesEachCharacterWithItsMirror) {
  struct Case {
    std::string password;
    std::int32_t digest;
  };
  // Worked by hand for "a": 5381 * 33 + 97 - 7 * 97 = 176991.
  const Case cases[] = {
      {"", 0},
      {"a", 176991},
      {"ab", 5839891},
      {"\xE9", 177711},  // characters count as signed bytes: -23
      {"\x80\xFF", 5856811},
      {"secret", -2119948191},  // the arithmetic wraps at 32 bits
      {"zzzzzzzz", -216747739},
      {std::string(25, 'x'), 533886549},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(digestPassword(c.password), c.digest) << "password " << c.password;
  }
}

TEST(PasswordDigest, TheSettingsArePassedThrough) {
  EXPECT_EQ(digestPassword(0, 1, 0, "ab"), 97 + 98);
  // -1 * -1 + 97 + 98 = 196, then 196 * -1 + 98 + 97 = -1.
  EXPECT_EQ(digestPassword(-1, -1, -1, "ab"), -1);
  EXPECT_EQ(digestPassword(12345, 33, 7, ""), 0) << "no password, no digest";
}

}  // namespace
