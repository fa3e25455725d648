// Opening when the record list's memory cannot be had. The program replaces the allocation that
// the reader makes for the list, so it stands alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "api/quillet.h"
#include "import/import_state.h"
#include "tests/import/database_files.h"
#include "tests/support/scratch_dir.h"

namespace {

// The size of the next nothrow array allocation to refuse; 0 refuses none.
std::size_t refusedSize = 0;

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (refusedSize != 0 && size == refusedSize) {
    refusedSize = 0;
    return nullptr;
  }
  return std::malloc(size == 0 ? 1 : size);
}

// Every array form is replaced together, so that each block is released the way it was made
// (AddressSanitizer reports a block from malloc released by the default delete[]).
void* operator new[](std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace {

namespace t = quillet::test;
using quillet::import::importState;

TEST(ImportNoMemory, NoRoomForTheRecordListGivesMinus4AndLeavesNothingOpen) {
  t::ScratchDir dir;
  t::RawDatabase db;
  db.records = {
      {t::kLabels, t::body({"a"})}, {t::kData, t::body({"x"})}, {t::kData, t::body({"y"})}};
  const std::string path = dir.write("db.pdb", t::rawFile(db));
  ImportHeader header;
  std::memset(&header, 0x5A, sizeof header);
  const ImportHeader before = header;

  ASSERT_EQ(QltDllImportOpen(path.c_str(), &header), 0);
  refusedSize = 3 * sizeof(quillet::import::ImportEntry);
  std::memcpy(&header, &before, sizeof header);
  EXPECT_EQ(QltDllImportOpen(path.c_str(), &header), QLT_OPEN_NO_MEMORY);
  EXPECT_EQ(refusedSize, 0u) << "the record list was not allocated as this test expects";
  EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0) << "the header stays untouched";
  EXPECT_FALSE(importState.file.isOpen());
  EXPECT_EQ(importState.entryCount, 0);
  EXPECT_EQ(importState.firstDataIndex, -1);
  char buffer[8];
  EXPECT_EQ(QltDllGetFirstRecordPacked(1, sizeof buffer, buffer), QLT_RECORD_NONE);

  ASSERT_EQ(QltDllImportOpen(path.c_str(), &header), 0) << "the next open works again";
  EXPECT_EQ(header.labelCount, 1);
  QltDllImportClose();
}

}  // namespace
