#ifndef QUILLET_CONVERT_SOURCE_SHAPE_H
#define QUILLET_CONVERT_SOURCE_SHAPE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/database_layout.h"

namespace quillet::convert {

// What the first pass over a source settles: the fields with their labels, and the records.
struct SourceShape {
  std::size_t fieldCount = 0;  // 0 to kMaxFields
  // Label per field, an empty one for the default label. The texts live in the label line kept
  // by the first pass or where the request's labels point.
  std::array<std::string_view, format::kMaxFields> labels{};
  // Source lines that give records: those up to and including the last non-blank line (line 0
  // always counts), less the label line; blank ones included.
  std::uint64_t recordCount = 0;
  // Records the second pass makes: recordCount, less the blank lines among them when blank
  // lines are skipped.
  std::uint64_t rowCount = 0;
};

}  // namespace quillet::convert

#endif
