#ifndef QUILLET_TEXT_SPLIT_PARTS_H
#define QUILLET_TEXT_SPLIT_PARTS_H

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/line_source.h"

namespace quillet::text {

// A source of more records than a database holds, written into several: NAME-1.pdb,
// NAME-2.pdb, ..., each with the labels and the next records.

// The file of part (from 1) for a database file ending in ".pdb": "list.pdb" gives "list-2.pdb".
std::string partPath(std::string_view written, std::size_t part);

// The database name of part, within the 31 bytes a name holds: "Contacts" gives "Contacts-2",
// the name cut to make room for the number (never inside a UTF-8 sequence when utf8).
std::string partDatabaseName(std::string_view name, std::size_t part, bool utf8);

// The lines of one part: the label line first when there is one, then the lines of records
// first to first + count - 1 (from 0) of all the lines, blank lines that give no record kept
// with the records around them.
class PartLines : public convert::LineSource {
 public:
  PartLines(convert::LineSource& lines, bool labelLine, bool skipBlank, std::size_t first,
            std::size_t count)
      : lines_(lines), labelLine_(labelLine), skipBlank_(skipBlank), first_(first), count_(count) {
    reset();
  }
  std::optional<std::string_view> nextText(std::span<char> buffer) override;
  bool restart() override;
  bool failed() const override { return lines_.failed(); }

 private:
  void reset();

  convert::LineSource& lines_;
  bool labelLine_, skipBlank_;
  std::size_t first_, count_;
  bool labelPending_ = false;
  std::size_t passed_ = 0;  // records before this part's
  std::size_t given_ = 0;   // records of this part given
};

}  // namespace quillet::text

#endif
