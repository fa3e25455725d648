#ifndef QUILLET_CONVERT_DATABASE_RECORDS_H
#define QUILLET_CONVERT_DATABASE_RECORDS_H

#include "api/quillet.h"
#include "convert/cell_grid.h"
#include "convert/source_shape.h"
#include "format/database_writer.h"

namespace quillet {

struct ConversionJob;

// Writes a whole database through db (made for shape.rowCount data records): the front, then the
// field labels, preferences, field types and field lengths records, then one record for each of
// the first shape.rowCount rows of grid, then the rewrite of header and record list. Replaces every carriage return of the
// options' info text with a blank, in the caller's record, before anything is written. False
// when any byte could not be written.
bool writeDatabaseRecords(format::DatabaseWriter& db, const SourceShape& shape,
                          const CellGrid& grid, ConversionOptions& options,
                          const ConversionJob& job);

}  // namespace quillet

#endif
