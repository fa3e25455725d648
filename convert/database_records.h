#ifndef QUILLET_CONVERT_DATABASE_RECORDS_H
#define QUILLET_CONVERT_DATABASE_RECORDS_H

#include "convert/conversion_request.h"
#include "convert/source_shape.h"
#include "format/database_writer.h"

namespace quillet::convert {

// Writes the front of a database through db: header, record list placeholder and application
// info, then the field labels, preferences, field types and field lengths records. The info
// text goes down with its carriage returns made blanks (the caller's record is the edge's to
// change). False when any byte could not be written.
bool writeDatabaseFront(format::DatabaseWriter& db, const SourceShape& shape,
                        const ConversionRequest& request);

}  // namespace quillet::convert

#endif
