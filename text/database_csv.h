#ifndef QUILLET_TEXT_DATABASE_CSV_H
#define QUILLET_TEXT_DATABASE_CSV_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/character_set.h"

namespace quillet::text {

// How a database's texts are written as comma-separated text.
struct CsvForm {
  // The text's set, the database's texts given in UTF-8; nullptr: the texts' own bytes (a
  // database read raw), written as they are.
  const platform::CharacterSet* set = nullptr;
  bool lineFeeds = false;      // lines end with LF alone; else CR LF
  bool byteOrderMark = false;  // the text starts with the set's mark
  std::string deviceName;      // the database's set, named in notes
};

// Writes a database's labels and records as RFC 4180 text: cells quoted where they hold a
// comma, a quote or a line break (and the first of a row of empty cells, so that it is no
// blank line), in the form's set, in pieces of up to 64 KiB. Each label or record that a
// conversion of the text would not give back as it is, is noted once for what keeps it from
// coming back.
class DatabaseCsv {
 public:
  using Sink = std::function<bool(std::string_view bytes)>;  // false: stop, the write failed
  using Note = std::function<void(const std::string& note)>;
  DatabaseCsv(const CsvForm& form, Sink sink, Note note);
  ~DatabaseCsv();
  DatabaseCsv(const DatabaseCsv&) = delete;
  DatabaseCsv& operator=(const DatabaseCsv&) = delete;

  // The label row, one label for each field.
  void labels(std::span<const std::string_view> labels);
  // A data record: its fields (up to 20), of which the first fieldCount are written; the
  // bytes that were given as \xNN escapes, in all of them.
  void record(std::size_t number, std::span<const std::string_view> fields, std::size_t fieldCount,
              std::uint32_t undecodable);
  // A record given as its texts one after another, a NUL between each (textCount of them, of
  // which the first fieldCount are written), none of whose bytes were given as escapes:
  // written as one copy of them, each NUL turned into a comma, when no cell needs quotes and
  // nothing is to be noted. False, with nothing written, for any other, which record() takes.
  bool plainRecord(std::string_view texts, std::size_t textCount, std::size_t fieldCount);
  // Writes what is held; false when a write failed.
  bool finish();
  bool faithful() const { return faithful_; }
  bool failed() const { return failed_; }

 private:
  // number: the record's, 0 for the label row.
  void row(std::span<const std::string_view> cells, std::size_t number);
  void checkHeld(std::string_view utf8, std::size_t number, std::size_t field);
  void take(std::string_view bytes);
  void note(const std::string& what);

  CsvForm form_;
  Sink sink_;
  Note note_;
  bool faithful_ = true;
  bool failed_ = false;
  bool utf8_ = true;  // texts go out as they are
  std::string line_, out_;
  std::unique_ptr<platform::Utf8Encoder> encoder_;  // into the form's set, opened once
};

}  // namespace quillet::text

#endif
