/*
 * Sizes and allocates the block of cell references; a failed reserve leaves an empty grid, since
 * the old cells go first and the counts are set last.
 */
#include "convert/cell_grid.h"

#include <limits>
#include <new>

namespace quillet {

std::optional<std::size_t> cellGridBytes(std::uint64_t rows, std::size_t fields) {
  constexpr std::uint64_t kMaxBytes = std::numeric_limits<std::size_t>::max();
  constexpr std::uint64_t kCellBytes = sizeof(const char*);
  if (fields == 0 || rows == 0) return 0;
  // Dividing cannot overflow as multiplying could: with 32-bit sizes and 4-byte pointers, 3 fields
  // allow 357913941 rows.
  if (rows > kMaxBytes / kCellBytes / fields) return std::nullopt;
  return static_cast<std::size_t>(rows * fields * kCellBytes);
}

bool CellGrid::reserve(std::uint64_t rows, std::size_t fields) {
  cells_.reset();
  rows_ = fields_ = 0;
  const std::optional<std::size_t> bytes = cellGridBytes(rows, fields);
  // Without fields the byte count is 0 for any number of rows, so rows needs its own check before
  // the cast.
  if (!bytes || rows > std::numeric_limits<std::size_t>::max()) return false;
  if (*bytes > 0) {
    cells_.reset(new (std::nothrow) const char*[*bytes / sizeof(const char*)]);
    if (!cells_) return false;
  }
  rows_ = static_cast<std::size_t>(rows);
  fields_ = fields;
  return true;
}

}  // namespace quillet
