/*
 * Writes values into a test registry and reads them back through readUserValue into a fixed
 * buffer. A successful read gives the size with the closing NUL counted; a missing value, or one
 * that does not fit, gives nothing. The fixture supplies the registry and the 64-byte buffer that
 * sets the limit for the size test.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/test_registry.h"

namespace {

using quillet::platform::readUserValue;
using quillet::test::kDesktopCoreKey;
using quillet::test::kOwnCoreKey;
using quillet::test::TestRegistry;

class UserRegistry : public ::testing::Test {
 protected:
  TestRegistry registry;
  std::array<char, 64> buffer{};
};

TEST_F(UserRegistry, ATextValueReadsAsItsTextAndANul) {
  registry.setPath(kOwnCoreKey, "C:\\Palm Desktop");
  const auto size = readUserValue(kOwnCoreKey, "Path", buffer);
  ASSERT_TRUE(size.has_value());
  // "C:\Palm Desktop" has 15 characters, and the NUL makes 16.
  EXPECT_EQ(*size, 16u);
  EXPECT_EQ(std::string(buffer.data(), *size), std::string("C:\\Palm Desktop\0", 16));
}

TEST_F(UserRegistry, KeyAndValueNamesMatchWithoutRegardToCase) {
  registry.setPath(kDesktopCoreKey, "D:\\Pilot");
  const auto size = readUserValue("SOFTWARE\\u.s. robotics\\PILOT desktop\\core", "pATH", buffer);
  ASSERT_TRUE(size.has_value());
  EXPECT_STREQ(buffer.data(), "D:\\Pilot");
}

TEST_F(UserRegistry, AMissingKeyOrValueGivesNothing) {
  EXPECT_FALSE(readUserValue(kOwnCoreKey, "Path", buffer));
  // Another value in the same key must not stand in for the one asked for.
  registry.set(kOwnCoreKey, "Other", "x");
  EXPECT_FALSE(readUserValue(kOwnCoreKey, "Path", buffer));
  EXPECT_FALSE(readUserValue("Software\\Corvane\\Nothing Here", "Path", buffer));
}

TEST_F(UserRegistry, AValueThatDoesNotFitWithItsNulGivesNothing) {
  const std::string value(63, 'v');
  registry.setPath(kOwnCoreKey, value);
  const auto size = readUserValue(kOwnCoreKey, "Path", buffer);
  ASSERT_TRUE(size.has_value()) << "63 characters and the NUL fill 64 bytes exactly";
  EXPECT_EQ(std::string(buffer.data()), value);

  // 64 characters and the NUL need 65 bytes; the value is refused whole, not cut to fit.
  registry.setPath(kOwnCoreKey, value + "w");
  EXPECT_FALSE(readUserValue(kOwnCoreKey, "Path", buffer));
}

// Each read must go to the registry again; a value kept from an earlier read would fail here, also
// after the removal.
TEST_F(UserRegistry, ChangesAreSeenByTheNextRead) {
  registry.setPath(kOwnCoreKey, "first");
  ASSERT_TRUE(readUserValue(kOwnCoreKey, "Path", buffer));
  EXPECT_STREQ(buffer.data(), "first");
  registry.setPath(kOwnCoreKey, "second");
  ASSERT_TRUE(readUserValue(kOwnCoreKey, "Path", buffer));
  EXPECT_STREQ(buffer.data(), "second");
  registry.removePath(kOwnCoreKey);
  EXPECT_FALSE(readUserValue(kOwnCoreKey, "Path", buffer));
}

}  // namespace
