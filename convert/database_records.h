#ifndef QUILLET_CONVERT_DATABASE_RECORDS_H
#define QUILLET_CONVERT_DATABASE_RECORDS_H

#include "api/quillet.h"
#include "convert/source_shape.h"
#include "format/database_writer.h"

namespace quillet::api {
struct ConversionJob;
}

namespace quillet::convert {

// Writes the front of a database through db: header, record list placeholder and application
// info, then the field labels, preferences, field types and field lengths records. The info
// text goes down with its carriage returns made blanks; the caller's record is not changed
// (blankInfoText does that once the conversion has come that far). False when any byte could
// not be written.
bool writeDatabaseFront(format::DatabaseWriter& db, const SourceShape& shape,
                        const ConversionOptions& options, const api::ConversionJob& job);

// Makes every carriage return of the options' info text a blank, in the caller's record (the
// slot's last byte, which only a NUL may hold, is never touched).
void blankInfoText(ConversionOptions& options);

}  // namespace quillet::convert

#endif
