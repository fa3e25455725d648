#ifndef QUILLET_CONVERT_SECOND_PASS_H
#define QUILLET_CONVERT_SECOND_PASS_H

#include <cstdint>
#include <span>

#include "api/quillet.h"
#include "convert/cell_grid.h"
#include "convert/label_mode.h"
#include "convert/source_shape.h"
#include "platform/buffered_file.h"

namespace quillet {

struct ConversionJob;

// Reads the source again from its start and fills grid (reserved for shape.rowCount rows of
// shape.fieldCount cells) with the cells of each record line: each line is copied into the
// job's pool once and split in place, so every cell is a piece of that copy. A line with fewer
// fields gets empty cells at its end; fields beyond the field count are ignored. Blank lines
// give no row when the options skip them. Sets shape.rowCount to the rows filled. Gives 0,
// QLT_CONV_NO_MEMORY (no pool block) or QLT_CONV_SOURCE (rewinding or a read failed).
std::int32_t fillCells(ConversionJob& job, const ConversionOptions& options, LabelMode mode,
                       platform::BufferedReader& source, std::span<char> line, SourceShape& shape,
                       CellGrid& grid);

}  // namespace quillet

#endif
