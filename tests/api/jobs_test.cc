/*
 * Checks the store of conversion jobs behind the integer handles that callers hold: how a job is
 * made, found, filled in and dropped. The tests act through the exported calls and then look at
 * the stored job itself through findJob, so a return code and its effect are checked separately.
 * The last-error cell is shared by the calls and overwritten by later ones, so it is read right
 * after the call it belongs to. Jobs live in state common to the whole process, which is why the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "api/job.h"
#include "api/quillet.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

// Gives each test one live job in an otherwise empty store. A failed ASSERT in SetUp keeps the
// test body from running, so the tests may use job without checking it again.
class Jobs : public ::testing::Test {
 protected:
  void SetUp() override {
    QltDllReset(0);
    job = QltDllPrep("source.csv");
    ASSERT_NE(job, 0);
  }
  void TearDown() override { QltDllReset(0); }

  // Looks the job up anew on each call and dereferences the result unchecked, so it may be used
  // only while job is live, not after a QltDllReset.
  quillet::api::ConversionJob& stored() { return *quillet::api::findJob(job); }

  int32_t job = 0;
};

TEST_F(Jobs, PrepWithoutAPathMakesNoJobAndLeavesCode1) {
  EXPECT_EQ(QltDllPrep(""), 0);
  EXPECT_EQ(QltDllLastError(), QLT_PREP_NO_SOURCE);
  EXPECT_EQ(QltDllPrep(nullptr), 0);
  EXPECT_EQ(QltDllLastError(), QLT_PREP_NO_SOURCE);
  // A successful call has to clear the code left by the failure before it.
  EXPECT_NE(QltDllPrep("x"), 0);
  EXPECT_EQ(QltDllLastError(), 0);
}

TEST_F(Jobs, ANewJobHoldsItsPathAndCreatorAndNothingElse) {
  const quillet::api::ConversionJob& j = stored();
  EXPECT_STREQ(j.sourcePath, "source.csv");
  EXPECT_STREQ(j.creator, "Qlt1");
  EXPECT_EQ(j.self, static_cast<uint32_t>(job));
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    EXPECT_EQ(j.fieldTypes[i], 0u);
    EXPECT_STREQ(j.fieldLabels[i], "");
    EXPECT_STREQ(j.typeData[i], "");
  }
}

// An overlong path is shortened rather than refused: of 300 characters the first 250 are kept and
// the call still gives a handle.
TEST_F(Jobs, ALongSourcePathIsCutTo250Characters) {
  const std::string longPath(300, 'p');
  const int32_t other = QltDllPrep(longPath.c_str());
  ASSERT_NE(other, 0);
  EXPECT_EQ(std::string(quillet::api::findJob(other)->sourcePath), longPath.substr(0, 250));
}

TEST_F(Jobs, CreatorCodesKeepAtMostFourCharacters) {
  struct Case {
    const char* given;
    const char* kept;
  };
  for (const Case& c : {Case{"ABCDEFG", "ABCD"}, Case{"AB", "AB"}, Case{"", ""}}) {
    const quillet::api::CreatedJob made = quillet::api::createJob("s.csv", c.given);
    ASSERT_NE(made.handle, 0);
    const quillet::api::ConversionJob* j = quillet::api::findJob(made.handle);
    EXPECT_STREQ(j->creator, c.kept) << c.given;
    // EXPECT_STREQ stops at the first NUL, so the whole five-byte cell is compared as well: "AB"
    // must be stored as A, B and three NULs.
    char expected[5] = {};
    std::memcpy(expected, c.kept, std::strlen(c.kept));
    EXPECT_EQ(std::memcmp(j->creator, expected, 5), 0) << "shorter codes are followed by NULs";
  }
}

TEST_F(Jobs, EveryJobHasItsOwnHandleAndIsFoundByIt) {
  std::vector<int32_t> handles{job};
  for (int i = 0; i < 5; ++i) {
    std::string path = "s";
    path += std::to_string(i);
    handles.push_back(QltDllPrep(path.c_str()));
  }
  for (std::size_t i = 0; i < handles.size(); ++i) {
    ASSERT_NE(handles[i], 0);
    for (std::size_t k = 0; k < i; ++k) EXPECT_NE(handles[i], handles[k]);
    EXPECT_EQ(quillet::api::findJob(handles[i])->self, static_cast<uint32_t>(handles[i]));
  }
  // The fixture's job stands at index 0 and "s0" at index 1, so index 3 is the job made from "s2".
  // Later jobs must not have disturbed it.
  EXPECT_STREQ(quillet::api::findJob(handles[3])->sourcePath, "s2");
}

// Handles from before a reset, those next to live ones and any others: every call that takes a
// handle refuses them, leaves its code in the last-error cell and touches no file.
TEST_F(Jobs, StaleAndRandomHandlesNameNoJob) {
  quillet::test::ScratchDir dir;
  const std::string source = dir.write("source.csv", "a\r\n");
  // Nine handles go stale at the reset: the fixture's and eight more.
  std::vector<int32_t> stale{job};
  for (int i = 0; i < 8; ++i) stale.push_back(QltDllPrep(source.c_str()));
  EXPECT_EQ(QltDllReset(0), 0);
  std::set<int32_t> live;
  for (int i = 0; i < 20; ++i) {
    const int32_t made = QltDllPrep(source.c_str());
    EXPECT_EQ(std::count(stale.begin(), stale.end(), made), 0) << "new jobs never reuse a handle";
    live.insert(made);
  }
  // A failed QltDllPrep would have put 0 in the set, and the loop below would then skip 0 as if it
  // were live.
  ASSERT_FALSE(live.count(0));

  std::vector<int32_t> handles = stale;
  handles.insert(handles.end(), {0, 1, -1, INT_MIN, INT_MAX});
  for (const int32_t handle : live) {
    // A neighbour of a live handle may be live itself; the loop below skips those. The third
    // variant differs from the live handle in the top bit alone, so a lookup that ignored that bit
    // would be caught.
    handles.push_back(handle + 1);
    handles.push_back(handle - 1);
    handles.push_back(static_cast<int32_t>(static_cast<uint32_t>(handle) ^ 0x80000000u));
  }
  // The fixed seed gives the same 64 values on each run, so a failure can be repeated.
  std::mt19937 random(8);
  for (int i = 0; i < 64; ++i) handles.push_back(static_cast<int32_t>(random()));

  const std::string extra = dir.write("extra.csv", "b\r\n");
  ConversionOptions options = quillet::test::conversionOptions(dir.path("out.pdb"));
  for (const int32_t handle : handles) {
    if (live.count(handle)) continue;  // a random value may hit a live job; it is no test then
    SCOPED_TRACE(handle);
    EXPECT_EQ(QltDllSetFieldLabel(handle, 1, "label"), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllLastError(), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllSetType(handle, 1, 'D'), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllLastError(), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllSetTypeData(handle, 1, "data"), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllLastError(), QLT_SET_NO_JOB);
    EXPECT_EQ(QltDllAppendFile(handle, extra.c_str()), QLT_APPEND_NO_JOB);
    EXPECT_EQ(QltDllLastError(), QLT_APPEND_NO_JOB);
    EXPECT_EQ(QltDllConv(handle, &options), QLT_CONV_NO_JOB);
    EXPECT_EQ(QltDllLastError(), QLT_CONV_NO_JOB);
  }
  EXPECT_EQ(quillet::test::readFile(source), "a\r\n");
  EXPECT_EQ(quillet::test::readFile(extra), "b\r\n");
  // A conversion that ran in spite of its handle would show here as out.pdb.
  EXPECT_EQ(quillet::test::filesIn(dir.root()),
            (std::vector<std::string>{"extra.csv", "source.csv"}));
  EXPECT_EQ(QltDllReset(0), 0);
  EXPECT_EQ(QltDllReset(0), 0) << "a reset with no jobs";
}

// The handle is tested first, then the index, then the value: a handle that names no job or an
// index outside 0..20 gives its code whatever the value, sound or not.
TEST_F(Jobs, SettersCheckHandleThenIndexThenValue) {
  const std::string label26(26, 'L');
  const std::string data1025(QLT_TYPE_DATA_MAX + 1, 'D');
  struct Case {
    int32_t handle;
    int32_t index;
    int32_t expected;
  };
  // The fixture's job is the only live one here, so any other value names no job.
  const int32_t stale = job + 1000;
  const Case cases[] = {
      {stale, 21, QLT_SET_NO_JOB},
      {0, -1, QLT_SET_NO_JOB},
      {job, INT_MIN, QLT_SET_BAD_INDEX},
      {job, -1, QLT_SET_BAD_INDEX},
      {job, 0, 0},
      {job, 1, 0},
      {job, 20, 0},
      {job, 21, QLT_SET_BAD_INDEX},
      {job, INT_MAX, QLT_SET_BAD_INDEX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "handle " << c.handle << ", index " << c.index);
    EXPECT_EQ(QltDllSetFieldLabel(c.handle, c.index, "label"), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
    EXPECT_EQ(QltDllSetType(c.handle, c.index, 'D'), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
    EXPECT_EQ(QltDllSetTypeData(c.handle, c.index, "data"), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
    // With a sound handle and index the value does get judged, so the bad values below are tried
    // only where an earlier check must already have refused the call.
    if (c.expected == 0) continue;
    EXPECT_EQ(QltDllSetType(c.handle, c.index, 'x'), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
    EXPECT_EQ(QltDllSetFieldLabel(c.handle, c.index, label26.c_str()), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
    EXPECT_EQ(QltDllSetTypeData(c.handle, c.index, data1025.c_str()), c.expected);
    EXPECT_EQ(QltDllLastError(), c.expected);
  }
}

TEST_F(Jobs, LabelsUpTo25CharactersAreStoredWhole) {
  const std::string label25(25, 'a');
  const std::string label26(26, 'b');
  // Indexes count from 1 and the arrays from 0: index 20 is the last slot, fieldLabels[19].
  EXPECT_EQ(QltDllSetFieldLabel(job, 20, label25.c_str()), 0);
  EXPECT_EQ(std::string(stored().fieldLabels[19]), label25);
  EXPECT_EQ(QltDllSetFieldLabel(job, 20, label26.c_str()), QLT_SET_BAD_VALUE);
  EXPECT_EQ(QltDllLastError(), QLT_SET_BAD_VALUE);
  EXPECT_EQ(std::string(stored().fieldLabels[19]), label25) << "a failure changes nothing";
  EXPECT_EQ(QltDllSetFieldLabel(job, 0, label26.c_str()), QLT_SET_BAD_VALUE)
      << "the length is tested for index 0 too";
  EXPECT_EQ(QltDllSetFieldLabel(job, 1, "Name"), 0);
  EXPECT_EQ(QltDllLastError(), 0);
  // Index 0 addresses all fields at once and empties their labels instead of storing the text.
  // Slots 1 and 20 were filled above, so the loop sees them cleared.
  EXPECT_EQ(QltDllSetFieldLabel(job, 0, "ignored"), 0);
  for (const auto& label : stored().fieldLabels) EXPECT_STREQ(label, "");
}

TEST_F(Jobs, TypeLettersAreTheEightAcceptedOnesJudgedByTheirLow8Bits) {
  for (char letter : std::string("BDFILTdt")) {
    EXPECT_EQ(QltDllSetType(job, 2, static_cast<unsigned char>(letter)), 0) << letter;
    EXPECT_EQ(stored().fieldTypes[1], static_cast<uint32_t>(letter));
  }
  // Case matters: 'd' and 't' are accepted, 'b' is not. 0x100 has low 8 bits of 0 and 0xFFFFFFFF
  // has 0xFF, and neither is an accepted letter.
  for (uint32_t rejected :
       {uint32_t{'b'}, uint32_t{'x'}, uint32_t{0}, uint32_t{0x100}, 0xFFFFFFFFu}) {
    EXPECT_EQ(QltDllSetType(job, 2, rejected), QLT_SET_BAD_VALUE) << rejected;
  }
  // 0x144 & 0xFF is 0x44, the code of 'D'; the higher bits are dropped before storing.
  EXPECT_EQ(QltDllSetType(job, 5, 0x144), 0);
  EXPECT_EQ(stored().fieldTypes[4], static_cast<uint32_t>('D')) << "stored as its 8-bit code";
  // For types, index 0 stores the letter in all the fields, whereas for labels and type data it
  // empties them.
  EXPECT_EQ(QltDllSetType(job, 0, 'L'), 0);
  for (uint32_t type : stored().fieldTypes) EXPECT_EQ(type, static_cast<uint32_t>('L'));
}

TEST_F(Jobs, TypeDataUpTo1024CharactersAndIndex0EmptiesAll) {
  const std::string data1024(1024, 'd');
  const std::string data1025(1025, 'e');
  EXPECT_EQ(QltDllSetTypeData(job, 3, data1024.c_str()), 0);
  EXPECT_EQ(std::string(stored().typeData[2]), data1024);
  EXPECT_EQ(QltDllSetTypeData(job, 3, data1025.c_str()), QLT_SET_BAD_VALUE);
  EXPECT_EQ(std::string(stored().typeData[2]), data1024);
  // Fills the last slot beside the third, so that the emptying below is seen to reach the end of
  // the array.
  EXPECT_EQ(QltDllSetTypeData(job, 20, "last"), 0);
  EXPECT_EQ(QltDllSetTypeData(job, 0, data1025.c_str()), 0) << "index 0 does not look at the text";
  EXPECT_EQ(QltDllLastError(), 0);
  for (const auto& data : stored().typeData) EXPECT_STREQ(data, "");
}

}  // namespace
