/*
 * Checks the two calls that give the aide's users: one joins the names with commas, the other
 * fetches a single name by its index. A test builds an aide folder with chosen names, or one that
 * misbehaves in a chosen way, points the registry at it through use, and only then calls the
 * library. The fixture's buffer starts out as '#' throughout, so a test sees the text written as
 * well as the bytes left alone. Loops whose cases write text refill it before each call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/quillet.h"
#include "tests/support/aide_folder.h"
#include "tests/support/desktop_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

using quillet::test::AideBuild;
using quillet::test::AideFolder;
using quillet::test::kOwnCoreKey;

class PalmUsers : public quillet::test::DesktopTest {
 protected:
  void use(const AideFolder& aide) { registry.setPath(kOwnCoreKey, aide.folder()); }

  // A buffer of 64 bytes filled with '#', so that every byte written shows.
  std::string buffer = std::string(64, '#');
  // Without a NUL in the buffer find gives npos and the whole 64 characters come back, so a
  // missing end shows as a wrong text.
  std::string text() const { return buffer.substr(0, buffer.find('\0')); }
};

TEST_F(PalmUsers, ListsTheNamesJoinedByCommasWithinTheCapacity) {
  AideFolder aide({"Ann", "Bob", "Cy"});
  use(aide);
  // Our aide charges each name with its length and NUL: Ann 4, Bob 4, Cy 3.
  struct Case {
    int32_t capacity;
    const char* text;
    int32_t count;
  };
  // The charges of the names taken must stay below the capacity. All three cost 4 + 4 + 3 = 11, so
  // 12 is the least that lists them, although the text with its NUL is only 11 bytes long. In the
  // same way two names (8) need 9 and one name (4) needs 5.
  const Case cases[] = {
      {64, "Ann,Bob,Cy", 3}, {12, "Ann,Bob,Cy", 3}, {11, "Ann,Bob", 2}, {9, "Ann,Bob", 2},
      {8, "Ann", 1},         {5, "Ann", 1},         {4, "", 0},         {1, "", 0},
  };
  for (const Case& c : cases) {
    buffer.assign(64, '#');
    EXPECT_EQ(QltGetPalmUsers(buffer.data(), c.capacity), c.count) << "capacity " << c.capacity;
    EXPECT_EQ(text(), c.text) << "capacity " << c.capacity;
    // At capacity 64 the search starts at the end of the buffer and finds nothing, which is right:
    // there is no byte past it to check.
    EXPECT_EQ(buffer.find_first_not_of('#', c.capacity), std::string::npos)
        << "nothing past the capacity " << c.capacity;
  }
}

TEST_F(PalmUsers, ACapacityBelowOneWritesNothing) {
  AideFolder aide({"Ann"});
  use(aide);
  for (const int32_t capacity : {0, -1, -1000}) {
    EXPECT_EQ(QltGetPalmUsers(buffer.data(), capacity), 0);
    EXPECT_EQ(buffer, std::string(64, '#')) << "capacity " << capacity;
  }
  EXPECT_EQ(QltGetPalmUsers(nullptr, 64), 0);
}

TEST_F(PalmUsers, NoUsersGiveAnEmptyText) {
  AideFolder aide;
  use(aide);
  EXPECT_EQ(QltGetPalmUsers(buffer.data(), 64), 0);
  EXPECT_EQ(text(), "");
}

TEST_F(PalmUsers, AFailingAideCallEndsTheListingWithTheNamesSoFar) {
  AideFolder aide({"Ann", std::string(600, 'n'), "Cy"});  // the long name fits no 512 bytes
  use(aide);
  // The result counts the names listed, not the users the aide has: the call for the second name
  // fails, and Cy after it is not asked for.
  EXPECT_EQ(QltGetPalmUsers(buffer.data(), 64), 1);
  EXPECT_EQ(text(), "Ann");
}

TEST_F(PalmUsers, ANameWithoutNulEndsWhereTheNameBufferEnds) {
  AideFolder aide({std::string(600, 'n'), "Bob"}, AideBuild::unterminatedTexts);
  use(aide);
  // The cut name takes 511 characters and \",Bob\" four more, so the fixture's 64 bytes could not
  // show where it ends.
  std::string large(2000, '#');
  EXPECT_EQ(QltGetPalmUsers(large.data(), 2000), 2);
  EXPECT_EQ(large.substr(0, large.find('\0')), std::string(511, 'n') + ",Bob");
}

TEST_F(PalmUsers, AnAideWithoutUserCountListsNoNames) {
  AideFolder aide({"Ann"}, AideBuild::withoutUserCount);
  use(aide);
  EXPECT_EQ(QltGetPalmUsers(buffer.data(), 64), 0);
  EXPECT_EQ(text(), "");
}

TEST_F(PalmUsers, OneUserIsTheAidesResultWithTheName) {
  AideFolder aide({"Ann", "Bob", "Cy"});
  use(aide);
  struct Case {
    int32_t index;
    int32_t size;
    const char* text;
    int32_t result;
  };
  const Case cases[] = {
      {0, 64, "Ann", 4}, {2, 64, "Cy", 3}, {2, 3, "Cy", 3},
      {0, 4, "Ann", 4},  {0, 3, "", 0},  // too small for the aide: its call fails
      {3, 64, "", 0},  // the index is not checked against the count, the aide refuses it
      {-1, 64, "", 0},
  };
  for (const Case& c : cases) {
    buffer.assign(64, '#');
    EXPECT_EQ(QltGetOnePalmUser(c.index, buffer.data(), c.size), c.result)
        << "index " << c.index << ", size " << c.size;
    EXPECT_EQ(text(), c.text) << "index " << c.index << ", size " << c.size;
    EXPECT_EQ(buffer.find_first_not_of('#', c.size), std::string::npos);
  }
}

TEST_F(PalmUsers, OneUserWithASizeBelowOneWritesNothing) {
  AideFolder aide({"Ann"});
  use(aide);
  for (const int32_t size : {0, -5}) {
    EXPECT_EQ(QltGetOnePalmUser(0, buffer.data(), size), 0);
    EXPECT_EQ(buffer, std::string(64, '#')) << "size " << size;
  }
  EXPECT_EQ(QltGetOnePalmUser(0, nullptr, 64), 0);
}

TEST_F(PalmUsers, OneUserEndsWhereTheCallersBufferEnds) {
  AideFolder aide({"Annabel"}, AideBuild::unterminatedTexts);
  use(aide);
  EXPECT_EQ(QltGetOnePalmUser(0, buffer.data(), 4), 4) << "the careless aide's own result";
  // A size of 4 leaves room for three letters and the NUL, which has to be there although the name
  // has seven letters.
  EXPECT_EQ(text(), "Ann");
  EXPECT_EQ(buffer.find_first_not_of('#', 4), std::string::npos);
}

TEST_F(PalmUsers, OneUserWithNoUsersIsEmpty) {
  AideFolder aide;
  use(aide);
  EXPECT_EQ(QltGetOnePalmUser(0, buffer.data(), 64), 0);
  EXPECT_EQ(text(), "");
}

TEST_F(PalmUsers, OneUserGoesOnWhenTheAideLacksItsUserCount) {
  AideFolder aide({"Ann"}, AideBuild::withoutUserCount);
  use(aide);
  EXPECT_EQ(QltGetOnePalmUser(0, buffer.data(), 64), 4);
  EXPECT_EQ(text(), "Ann");
}

TEST_F(PalmUsers, NeitherFunctionChangesTheLastError) {
  AideFolder aide({"Ann"});
  use(aide);
  // Starts from an error other than 0, so that a call clearing the last error would be noticed as
  // well as one setting it. The index 9 below adds a call that fails.
  leaveSixInLastError();
  ASSERT_EQ(QltDllLastError(), QLT_APPEND_OPEN_SOURCE);
  EXPECT_EQ(QltGetPalmUsers(buffer.data(), 64), 1);
  EXPECT_EQ(QltGetOnePalmUser(0, buffer.data(), 64), 4);
  EXPECT_EQ(QltGetOnePalmUser(9, buffer.data(), 64), 0);
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_OPEN_SOURCE);
}

TEST_F(PalmUsers, NamesLoseTheBlanksAroundThem) {
  AideFolder aide;
  // The second line holds nothing but blanks and gives no user; the blank inside \"Bo b\" stays.
  quillet::test::writeFile(aide.path("users.txt"), " Ann\t\r\n\t \r\n  Carl  \nBo b\n");
  use(aide);
  EXPECT_EQ(QltGetPalmUsers(buffer.data(), 64), 3);
  EXPECT_EQ(text(), "Ann,Carl,Bo b");
  quillet::test::ScratchDir files;
  EXPECT_EQ(QltDllInstallOneFile("Carl", files.write("a.pdb", "x").c_str()), 0);
  EXPECT_EQ(aide.queued("Carl"), std::vector<std::string>{"a.pdb"});
}

TEST_F(PalmUsers, AUsersFileOverOneMebibyteListsNobody) {
  AideFolder aide;
  use(aide);
  std::string names;
  while (names.size() <= 1024 * 1024) names += "Ann\n";
  quillet::test::writeFile(aide.path("users.txt"), names);
  EXPECT_EQ(QltGetPalmUsers(buffer.data(), 64), 0);
  // The loop stopped at 1,048,580 bytes, one line of four beyond the limit; this cuts exactly that
  // line off.
  names.resize(1024 * 1024);
  quillet::test::writeFile(aide.path("users.txt"), names);
  // Each Ann is charged 4: fifteen make 60, and a sixteenth would reach 64, which is no longer
  // below the capacity.
  EXPECT_EQ(QltGetPalmUsers(buffer.data(), 64), 15) << "1 MiB is still read";
}

}  // namespace
