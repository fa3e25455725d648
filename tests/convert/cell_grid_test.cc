/*
 * Checks that the byte count of a grid of const char* cells gives a false result, not a wrapped
 * product, once it passes std::size_t. It then checks that the grid's rows lie back to back in one
 * block, and that a refused reserve leaves no rows from the earlier one.
 */
#include "convert/cell_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using quillet::cellGridBytes;

TEST(CellGrid, ItsSizeNeverOverflows) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::size_t>::max();
  constexpr std::uint64_t kCell = sizeof(const char*);
  EXPECT_EQ(cellGridBytes(65531, 20), 65531u * 20u * kCell);
  EXPECT_EQ(cellGridBytes(0, 20), 0u);
  EXPECT_EQ(cellGridBytes(1u << 30, 0), 0u) << "no fields, no cells";
  // Division rounds down, so this is the largest number of 20-cell rows that fits; one row more
  // must fail.
  EXPECT_EQ(cellGridBytes(kMax / kCell / 20, 20), kMax / kCell / 20 * 20 * kCell);
  EXPECT_FALSE(cellGridBytes(kMax / kCell / 20 + 1, 20));
  EXPECT_FALSE(cellGridBytes(std::numeric_limits<std::uint64_t>::max(), 1));
  // On a 32-bit build this many rows of 20 cells no longer fit the address space.
  if (kMax == 0xFFFFFFFFu) {
    // With 4-byte pointers, 53687092 * 20 * 4 is 4294967360, which is 65 above kMax.
    EXPECT_FALSE(cellGridBytes(53687092, 20));
  }
}

TEST(CellGrid, RowsAreSlicesOfOneBlock) {
  quillet::CellGrid grid;
  ASSERT_TRUE(grid.reserve(3, 2));
  EXPECT_EQ(grid.rows(), 3u);
  EXPECT_EQ(grid.row(1).size(), 2u);
  EXPECT_EQ(grid.row(1).data(), grid.row(0).data() + 2);

  ASSERT_TRUE(grid.reserve(5, 0)) << "a grid of no cells is no lack of memory";
  EXPECT_EQ(grid.rows(), 5u);
  EXPECT_TRUE(grid.row(4).empty());

  EXPECT_FALSE(grid.reserve(std::numeric_limits<std::uint64_t>::max(), 20));
  EXPECT_EQ(grid.rows(), 0u);
}

}  // namespace
