#ifndef QUILLET_CONVERT_SPLIT_RECORD_H
#define QUILLET_CONVERT_SPLIT_RECORD_H

#include <span>

namespace quillet {

// Splits a modifiable zero-terminated line in place into exactly cells.size() cell texts and
// stores a pointer to each: cell j is the line's field j (as takeField gives it); once the
// line's last field is taken, the remaining cells are empty texts (they point at that field's
// terminating zero). Fields after the last cell are not examined. Every pointer lies inside the
// line, so the cells live as long as the line does. With no cells the line is not touched.
void splitRecord(char* line, std::span<const char*> cells);

}  // namespace quillet

#endif
