#ifndef QUILLET_IMPORT_DATABASE_FILE_H
#define QUILLET_IMPORT_DATABASE_FILE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/database_layout.h"
#include "platform/buffered_file.h"

namespace quillet::import {

// What a database's header and special records hold, each text whole as the file holds it.
struct DatabaseFront {
  std::string name;  // up to the header's first NUL, at most 32 bytes
  std::uint32_t type = 0, creator = 0;
  std::uint16_t attributes = 0;
  std::vector<std::string> labels;   // the labels record's fields while they come in order
  std::vector<std::string> types;    // per label: the type record's field, its code then data
  std::vector<std::string> lengths;  // per label: the lengths record's field
  std::string info, passwordDigest;
  std::size_t records = 0;  // data records in the record list
};

// One database open for reading, of its own: any number may be open at once, on any threads.
// Only the record list is held; each record is read from the file when it comes. A text is
// read whole up to its NUL (or the file's end), at most kLongestText bytes: the library writes
// none longer, so a longer one is damage.
class DatabaseFile {
 public:
  static constexpr std::size_t kLongestText = 64 * 1024;

  // Opens path and reads its front; gives 0 or a QLT_OPEN_ code.
  std::int32_t open(const char* path);
  const DatabaseFront& front() const { return front_; }

  enum class Next { record, end, damaged };
  // The next data record in list order: its fields while they come in order, each whole,
  // valid until the next call. damaged for a record whose marker is not sound or that cannot
  // be read, or a text longer than kLongestText. Each text is followed by a NUL.
  Next next(std::vector<std::string_view>& fields);
  // The same in two steps: read takes the next record, whose texts texts() and fields() give.
  Next read();
  void fields(std::vector<std::string_view>& fields) const;
  // The texts of the record read last one after another, a NUL after each (the last one's
  // just past the view), and how many there are.
  std::string_view texts() const {
    return count_ == 0 ? std::string_view() : std::string_view(text_.data(), ends_[count_ - 1]);
  }
  std::size_t textCount() const { return count_; }
  std::size_t recordsRead() const { return read_; }
  // Whether every byte of the last record's texts is below 0x80.
  bool lastAscii() const { return ascii_; }

 private:
  // Moves to the record at offset and past its marker; false when it has none.
  bool openRecord(std::uint32_t offset);
  bool readFields(std::uint32_t offset, std::size_t most, std::vector<std::string>& out);
  // Reads the fields of the open record into text_, ends_ and count_; false on damage.
  bool readFieldList(std::size_t most);
  enum class Found { whole, elsewhere };
  // The same, for a record that the reader's buffer holds whole, its NULs found in 64-byte
  // blocks; elsewhere (nothing read) when the record may run past the buffered bytes or holds
  // a text too long, which readFieldList then reads byte by byte.
  Found readBufferedFields(std::size_t most);

  platform::BufferedReader file_;
  std::vector<std::uint32_t> data_;  // the offsets of the data records, in list order
  DatabaseFront front_;
  std::size_t read_ = 0;
  // The texts of the record last read one after another, each with its NUL; text_ may be
  // longer. ends_[i] is where text i's NUL stands.
  std::string text_;
  std::array<std::size_t, format::kMaxFields> ends_{};
  std::size_t count_ = 0;
  bool ascii_ = true;
};

}  // namespace quillet::import

#endif
