#ifndef QUILLET_CONVERT_USED_FIELDS_H
#define QUILLET_CONVERT_USED_FIELDS_H

#include <cstddef>

namespace quillet {

// The number, counted from 1, of the last used field of a zero-terminated line; 0 when no field
// is used. A quoted field is always used, even with an empty text; a plain field is used when
// it is not empty. The fields are those that walking the line with takeField gives, but the
// line is only read, never changed, so other tests (isBlankLine) can look at it afterwards.
std::size_t countUsedFields(const char* line);

}  // namespace quillet

#endif
