#ifndef QUILLET_CONVERT_CELL_GRID_H
#define QUILLET_CONVERT_CELL_GRID_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace quillet {

// The bytes of a grid of rows x fields cell references, or nothing when that number does not
// fit the address space (as it may not on a 32-bit build).
std::optional<std::size_t> cellGridBytes(std::uint64_t rows, std::size_t fields);

// The cells of a conversion's records, row by row: references to texts that live elsewhere
// (pieces of the lines' pool copies). One block holds them all; a grid of no cells takes none.
class CellGrid {
 public:
  // Makes room for rows x fields cells; false when the size overflows or no memory is left.
  bool reserve(std::uint64_t rows, std::size_t fields);

  std::size_t rows() const { return rows_; }
  // Ends the grid after its first rows (when the source gave fewer lines than were counted).
  void keepRows(std::size_t rows) { rows_ = rows < rows_ ? rows : rows_; }
  std::size_t fields() const { return fields_; }
  std::span<const char*> row(std::size_t r) { return {cells_.get() + r * fields_, fields_}; }
  std::span<const char* const> row(std::size_t r) const {
    return {cells_.get() + r * fields_, fields_};
  }

 private:
  std::unique_ptr<const char*[]> cells_;
  std::size_t rows_ = 0;
  std::size_t fields_ = 0;
};

}  // namespace quillet

#endif
