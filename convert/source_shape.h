#ifndef QUILLET_CONVERT_SOURCE_SHAPE_H
#define QUILLET_CONVERT_SOURCE_SHAPE_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "format/database_layout.h"

namespace quillet {

// What the first pass over a source settles: the fields with their labels, and the records.
struct SourceShape {
  std::size_t fieldCount = 0;  // 0 to kMaxFields
  // Label per field: a pool copy, or nullptr (or an empty text) for the default label.
  std::array<const char*, format::kMaxFields> labels{};
  // Source lines that give records: those up to and including the last non-blank line (line 0
  // always counts), less the label line; blank ones included.
  std::uint64_t recordCount = 0;
  // Records the second pass makes: recordCount, less the blank lines among them when blank
  // lines are skipped.
  std::uint64_t rowCount = 0;
};

}  // namespace quillet

#endif
