#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/job.h"
#include "api/quillet.h"

namespace {

class Jobs : public ::testing::Test {
 protected:
  void SetUp() override {
    QltDllReset(0);
    job = QltDllPrep("source.csv");
    ASSERT_NE(job, 0);
  }
  void TearDown() override { QltDllReset(0); }

  quillet::api::ConversionJob& stored() { return *quillet::api::findJob(job); }

  int32_t job = 0;
};

TEST_F(Jobs, PrepWithoutAPathMakesNoJobAndLeavesCode1) {
  EXPECT_EQ(QltDllPrep(""), 0);
  EXPECT_EQ(QltDllLastError(), QLT_PREP_NO_SOURCE);
  EXPECT_EQ(QltDllPrep(nullptr), 0);
  EXPECT_EQ(QltDllLastError(), QLT_PREP_NO_SOURCE);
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
  EXPECT_STREQ(quillet::api::findJob(handles[3])->sourcePath, "s2");
}

TEST_F(Jobs, HandlesFromBeforeAResetNameNoJobAfterIt) {
  const int32_t old = job;
  EXPECT_EQ(QltDllReset(0), 0);
  EXPECT_EQ(QltDllSetType(old, 1, 'T'), QLT_SET_NO_JOB);
  EXPECT_EQ(QltDllLastError(), QLT_SET_NO_JOB);
  EXPECT_EQ(QltDllAppendFile(old, "x.csv"), QLT_APPEND_NO_JOB);
  EXPECT_EQ(QltDllLastError(), QLT_APPEND_NO_JOB);
  // New jobs never reuse an old handle.
  for (int i = 0; i < 20; ++i) EXPECT_NE(QltDllPrep("again.csv"), old);
  EXPECT_EQ(QltDllSetType(old, 1, 'T'), QLT_SET_NO_JOB);
  EXPECT_EQ(QltDllReset(0), 0);
  EXPECT_EQ(QltDllReset(0), 0) << "a reset with no jobs";
}

TEST_F(Jobs, SettersCheckHandleThenIndexThenValue) {
  const std::string label26(26, 'L');
  const std::string data1025(1025, 'D');
  struct Case {
    int32_t handle;
    int32_t index;
    int expect;
  };
  // The handle is tested first, then the index, then the value.
  const int32_t stale = job + 1000;
  for (const Case& c : {Case{stale, 21, QLT_SET_NO_JOB}, Case{0, -1, QLT_SET_NO_JOB},
                        Case{job, 21, QLT_SET_BAD_INDEX}, Case{job, -1, QLT_SET_BAD_INDEX},
                        Case{job, INT32_MIN, QLT_SET_BAD_INDEX}}) {
    EXPECT_EQ(QltDllSetType(c.handle, c.index, 'x'), c.expect) << c.index;
    EXPECT_EQ(QltDllLastError(), c.expect);
    EXPECT_EQ(QltDllSetFieldLabel(c.handle, c.index, label26.c_str()), c.expect) << c.index;
    EXPECT_EQ(QltDllLastError(), c.expect);
    EXPECT_EQ(QltDllSetTypeData(c.handle, c.index, data1025.c_str()), c.expect) << c.index;
    EXPECT_EQ(QltDllLastError(), c.expect);
  }
}

TEST_F(Jobs, LabelsUpTo25CharactersAreStoredWhole) {
  const std::string label25(25, 'a');
  const std::string label26(26, 'b');
  EXPECT_EQ(QltDllSetFieldLabel(job, 20, label25.c_str()), 0);
  EXPECT_EQ(std::string(stored().fieldLabels[19]), label25);
  EXPECT_EQ(QltDllSetFieldLabel(job, 20, label26.c_str()), QLT_SET_BAD_VALUE);
  EXPECT_EQ(QltDllLastError(), QLT_SET_BAD_VALUE);
  EXPECT_EQ(std::string(stored().fieldLabels[19]), label25) << "a failure changes nothing";
  EXPECT_EQ(QltDllSetFieldLabel(job, 0, label26.c_str()), QLT_SET_BAD_VALUE)
      << "the length is tested for index 0 too";
  EXPECT_EQ(QltDllSetFieldLabel(job, 1, "Name"), 0);
  EXPECT_EQ(QltDllLastError(), 0);
  EXPECT_EQ(QltDllSetFieldLabel(job, 0, "ignored"), 0);
  for (const auto& label : stored().fieldLabels) EXPECT_STREQ(label, "");
}

TEST_F(Jobs, TypeLettersAreTheEightAcceptedOnesJudgedByTheirLow8Bits) {
  for (char letter : std::string("BDFILTdt")) {
    EXPECT_EQ(QltDllSetType(job, 2, static_cast<unsigned char>(letter)), 0) << letter;
    EXPECT_EQ(stored().fieldTypes[1], static_cast<uint32_t>(letter));
  }
  for (uint32_t rejected :
       {uint32_t{'b'}, uint32_t{'x'}, uint32_t{0}, uint32_t{0x100}, 0xFFFFFFFFu}) {
    EXPECT_EQ(QltDllSetType(job, 2, rejected), QLT_SET_BAD_VALUE) << rejected;
  }
  EXPECT_EQ(QltDllSetType(job, 5, 0x144), 0);
  EXPECT_EQ(stored().fieldTypes[4], static_cast<uint32_t>('D')) << "stored as its 8-bit code";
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
  EXPECT_EQ(QltDllSetTypeData(job, 20, "last"), 0);
  EXPECT_EQ(QltDllSetTypeData(job, 0, data1025.c_str()), 0) << "index 0 does not look at the text";
  EXPECT_EQ(QltDllLastError(), 0);
  for (const auto& data : stored().typeData) EXPECT_STREQ(data, "");
}

}  // namespace
