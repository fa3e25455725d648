/*
 * Cuts a line into cells by taking fields one after another, with no copying.
 */
#include "convert/split_record.h"

#include "convert/take_field.h"

namespace quillet {

void splitRecord(char* line, std::span<const char*> cells) {
  char* start = line;
  for (std::size_t j = 0; j < cells.size(); ++j) {
    const Field field = takeField(start);
    cells[j] = field.text.data();
    if (field.last()) {
      // For "a,b" and four cells, the last two point at the zero after b.
      const char* empty = field.text.data() + field.text.size();
      for (++j; j < cells.size(); ++j) cells[j] = empty;
      return;
    }
    start = field.next;
  }
}

}  // namespace quillet
