/*
 * Checks that poolCopy gives each text a block of its own, which stays in place until QltDllReset
 * releases the job's pool. Each test starts from a reset library, makes jobs through newJob and
 * copies text into them. Tests that count or refuse blocks first call countBlocks, which installs
 * an allocator that keeps liveBlocks and obeys refuseBlocks; TearDown puts the former one back.
 */
#include "convert/pool_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/job.h"
#include "api/quillet.h"
#include "convert/split_record.h"
#include "convert/string_pool.h"

namespace {

using quillet::ConversionJob;
using quillet::poolCopy;

std::size_t liveBlocks = 0;
bool refuseBlocks = false;

void* countedAllocate(std::size_t bytes) {
  // A refused block is not counted, so liveBlocks stays at the blocks really handed out.
  if (refuseBlocks) return nullptr;
  void* block = std::malloc(bytes);
  if (block != nullptr) ++liveBlocks;
  return block;
}

void countedRelease(void* block) {
  if (block != nullptr) --liveBlocks;
  std::free(block);
}

class PoolCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    QltDllReset(0);
    liveBlocks = 0;
    refuseBlocks = false;
  }
  void TearDown() override {
    // The reset comes before the allocator is put back, so counted blocks are released while
    // countedRelease is still installed.
    QltDllReset(0);
    if (counting) quillet::setPoolAllocator(previous);
  }

  // From here on, every pool block is counted while it lives.
  void countBlocks() {
    previous = quillet::setPoolAllocator({countedAllocate, countedRelease});
    counting = true;
  }

  // The reference is good only until QltDllReset, after which findJob gives null for the handle.
  ConversionJob& newJob(const char* source = "source.csv") {
    const std::int32_t handle = QltDllPrep(source);
    EXPECT_NE(handle, 0);
    return *quillet::findJob(handle);
  }

  bool counting = false;
  quillet::PoolAllocator previous{};
};

TEST_F(PoolCopy, CopiesStayWhereTheyAreWhileThePoolGrows) {
  ConversionJob& job = newJob();
  char* first = poolCopy(job, "Name,Street,City");
  ASSERT_NE(first, nullptr);
  const std::string_view withZero("a\0b", 3);
  char* zero = poolCopy(job, withZero);
  ASSERT_NE(zero, nullptr);
  char* empty = poolCopy(job, "");
  ASSERT_NE(empty, nullptr);
  std::vector<char*> copies;
  for (int i = 0; i < 5000; ++i) {
    const std::string text = "row " + std::to_string(i);
    char* copy = poolCopy(job, text);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, text.data());
    copies.push_back(copy);
  }
  // Compared only after all 5000 copies are made, so a block that moved or was overwritten by a
  // later copy shows.
  EXPECT_STREQ(first, "Name,Street,City");
  EXPECT_EQ(std::memcmp(zero, "a\0b\0", 4), 0) << "the whole text is copied, then a zero";
  EXPECT_STREQ(empty, "");
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(copies[i], "row " + std::to_string(i));
  EXPECT_FALSE(job.pool.empty());
}

TEST_F(PoolCopy, ACopySplitInPlaceKeepsItsCellsForTheJobsLife) {
  ConversionJob& job = newJob();
  const std::string line = R"(one,"t""wo",three)";
  char* copy = poolCopy(job, line);
  ASSERT_NE(copy, nullptr);
  const char* cells[4] = {};
  quillet::splitRecord(copy, cells);
  for (int i = 0; i < 1000; ++i) ASSERT_NE(poolCopy(job, line), nullptr);
  EXPECT_STREQ(cells[0], "one");
  EXPECT_STREQ(cells[1], R"(t"wo)");
  EXPECT_STREQ(cells[2], "three");
  EXPECT_STREQ(cells[3], "");
  // The fourth cell, which has no field, is an empty string within the copy too; the upper bound,
  // copy + 17, is the copy's terminating zero.
  for (const char* cell : cells) {
    EXPECT_GE(cell, copy);
    EXPECT_LE(cell, copy + line.size());
  }
  EXPECT_EQ(line, R"(one,"t""wo",three)") << "the text given is not changed";
}

TEST_F(PoolCopy, ResetReleasesEveryBlockOfEveryJob) {
  countBlocks();
  ConversionJob& a = newJob("a.csv");
  ConversionJob& b = newJob("b.csv");
  for (int i = 0; i < 300; ++i) {
    ASSERT_NE(poolCopy(a, "label"), nullptr);
    ASSERT_NE(poolCopy(b, std::string(i, 'x')), nullptr);
  }
  // One block for each copy, the empty one at i = 0 included: 300 rounds of 2 copies.
  EXPECT_EQ(liveBlocks, 600u);
  // Taken before the reset, since b must not be read after it.
  const std::int32_t handleOfB = static_cast<std::int32_t>(b.self);
  EXPECT_EQ(QltDllReset(0), 0);
  EXPECT_EQ(liveBlocks, 0u);
  EXPECT_EQ(quillet::findJob(handleOfB), nullptr);
}

TEST_F(PoolCopy, NoMemoryGivesNullAndLeavesThePoolAsItWas) {
  countBlocks();
  ConversionJob& job = newJob();
  char* kept = poolCopy(job, "kept");
  ASSERT_NE(kept, nullptr);
  refuseBlocks = true;
  EXPECT_EQ(poolCopy(job, "refused"), nullptr);
  EXPECT_EQ(liveBlocks, 1u);
  refuseBlocks = false;
  EXPECT_NE(poolCopy(job, "again"), nullptr);
  EXPECT_STREQ(kept, "kept");
  EXPECT_EQ(liveBlocks, 2u);

  // A pool without blocks must stay empty when its very first copy fails.
  ConversionJob& fresh = newJob();
  refuseBlocks = true;
  EXPECT_EQ(poolCopy(fresh, "x"), nullptr);
  EXPECT_TRUE(fresh.pool.empty());
}

// Run under a leak checker too: every block of these pools must be gone after the reset.
TEST_F(PoolCopy, ManyCopiesInManyJobsAreAllReleasedByReset) {
  // Without countBlocks, the 40,000 copies of 0 to 96 characters use the allocator already
  // installed.
  for (int j = 0; j < 20; ++j) {
    ConversionJob& job = newJob();
    for (int i = 0; i < 2000; ++i) ASSERT_NE(poolCopy(job, std::string(i % 97, 'c')), nullptr);
  }
  EXPECT_EQ(QltDllReset(0), 0);
  ConversionJob& after = newJob();
  EXPECT_TRUE(after.pool.empty());
}

}  // namespace
