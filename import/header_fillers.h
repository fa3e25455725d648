#ifndef QUILLET_IMPORT_HEADER_FILLERS_H
#define QUILLET_IMPORT_HEADER_FILLERS_H

#include "api/quillet.h"

namespace quillet::import {

// Each filler first empties the header fields it owns (the first byte of every slot), then reads
// its special record, if the open database has one whose marker is sound. A missing or damaged
// record leaves the fields empty and is no failure.

// Labels from the FieldLabels record: fields 0..19 while they come in order; labelCount counts
// them.
void fillLabels(ImportHeader& header);

// Info text (field 0) and password digest (field 1) from the Preferences record; each only when
// its index byte comes in its place.
void fillPreferences(ImportHeader& header);

// The start of each type text from the DataType record, noting where each whole text begins.
void fillTypes(ImportHeader& header);

// Length texts from the FieldLengths record.
void fillLengths(ImportHeader& header);

}  // namespace quillet::import

#endif
