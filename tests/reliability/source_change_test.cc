// A source that changes between the conversion's two passes: shrunk, grown or deleted once the
// first pass has counted its lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "api/quillet.h"
#include "convert/compose/record_room.h"
#include "platform/file.h"
#include "tests/convert/conversion_fixture.h"
#include "tests/import/read_back.h"
#include "tests/support/nothrow_arrays.h"

namespace {

namespace fs = std::filesystem;
namespace t = quillet::test;
using t::Fields;

// The room for one composed record is made once the first pass is done, before the second
// begins. This program's hook runs an action at that allocation, so that the source changes
// between the passes.
void (*actionBetweenPasses)() = nullptr;

bool watchArray(std::size_t bytes) {
  if (actionBetweenPasses != nullptr && bytes == quillet::convert::kLineRecordRoom) {
    std::exchange(actionBetweenPasses, nullptr)();
  }
  return true;
}

[[maybe_unused]] const bool hooked = (quillet::test::nothrowArrayHook = watchArray, true);

class BetweenPasses {
 public:
  explicit BetweenPasses(void (*action)()) { actionBetweenPasses = action; }
  ~BetweenPasses() { actionBetweenPasses = nullptr; }
};

// Lines of two fields, 100 bytes each with their line end: more than the reader's buffer holds.
constexpr int kLines = 3000;
std::string lineText(int i) {
  char number[8];
  std::snprintf(number, sizeof number, "%05d", i);
  return std::string(number) + "," + std::string(92, static_cast<char>('a' + i % 26));
}
std::string sourceText() {
  std::string text;
  for (int i = 0; i < kLines; ++i) text += lineText(i) + "\r\n";
  return text;
}
Fields cellsOf(int i) { return {lineText(i).substr(0, 5), lineText(i).substr(6)}; }

std::string changedSource;
bool changeSucceeded = false;

// Keeps the first 100 lines and half of the next.
void shrinkSource() {
  const std::string kept = sourceText().substr(0, 100 * 100 + 50);
  quillet::platform::File file = quillet::platform::File::create(changedSource.c_str());
  changeSucceeded = file.isOpen() && file.write(kept.data(), kept.size()) && file.close();
}
void deleteSource() { changeSucceeded = quillet::platform::removeFile(changedSource.c_str()); }
void growSource() {
  std::ofstream out(changedSource, std::ios::binary | std::ios::app);
  for (int i = 0; i < 100; ++i) out << "grown,line\r\n";
  changeSucceeded = static_cast<bool>(out.flush());
}

class SourceChanges : public t::ConversionTest {
 protected:
  // Converts the lines with change made between the passes; gives the records written.
  std::vector<Fields> convertWhileChanging(void (*change)()) {
    const int32_t job = prepare(sourceText());
    changedSource = sourcePath;
    changeSucceeded = false;
    int32_t status;
    {
      BetweenPasses hook(change);
      status = QltDllConv(job, &options);
    }
    EXPECT_EQ(status, 0);
    ImportHeader header;
    EXPECT_EQ(QltDllImportOpen(outputPath.c_str(), &header), 0);
    std::vector<Fields> rows = t::readAllSlots(2);
    QltDllImportClose();
    return rows;
  }
};

TEST_F(SourceChanges, ASourceShrunkBetweenThePassesGivesTheRecordsTheSecondPassRead) {
  const std::vector<Fields> rows = convertWhileChanging(shrinkSource);
  ASSERT_TRUE(changeSucceeded);
  // The second pass met the end of the shorter file: fewer records, the last one cut where its
  // content ended.
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows.size(), 101u);
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    ASSERT_EQ(rows[i], cellsOf(static_cast<int>(i))) << "record " << i;
  }
  const Fields last = rows.back();
  const std::string whole = lineText(static_cast<int>(rows.size() - 1));
  EXPECT_EQ(whole.rfind(last[0] + (last[1].empty() ? "" : "," + last[1]), 0), 0u)
      << "the last record is the beginning of its line";
}

TEST_F(SourceChanges, ASourceGrownBetweenThePassesGivesTheRecordsTheFirstPassCounted) {
  const std::vector<Fields> rows = convertWhileChanging(growSource);
  ASSERT_TRUE(changeSucceeded);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kLines));
  for (int i = 0; i < kLines; i += 499) EXPECT_EQ(rows[i], cellsOf(i)) << "record " << i;
  EXPECT_EQ(rows.back(), cellsOf(kLines - 1));
}

// Deleting a file that is open for reading either fails (Windows: the reader does not share
// deletion) or takes away only its name (POSIX): the conversion reads on and writes it whole.
TEST_F(SourceChanges, ASourceDeletedBetweenThePassesIsStillReadWhole) {
  const std::vector<Fields> rows = convertWhileChanging(deleteSource);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kLines));
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(rows[i], cellsOf(i)) << "record " << i;
  EXPECT_EQ(fs::exists(sourcePath), !changeSucceeded);
}

}  // namespace
