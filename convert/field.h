#ifndef QUILLET_CONVERT_FIELD_H
#define QUILLET_CONVERT_FIELD_H

#include <string_view>

namespace quillet {

// Fields are separated by commas; a double quote opens a quoted field only as a field's first
// character. Neither can be changed.
inline constexpr char kDelimiter = ',';
inline constexpr char kQuote = '"';

// One field taken from a modifiable line. Its text is a piece of that line, ended in place:
// text.data()[text.size()] is a zero byte.
struct Field {
  std::string_view text;
  char* next = nullptr;  // where the next field begins; nullptr when this field is the last
  bool quoted = false;   // the field began with a double quote

  bool last() const { return next == nullptr; }
};

}  // namespace quillet

#endif
