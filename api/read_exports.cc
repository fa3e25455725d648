// Reading a database back through the text interface (qlt.h): the caller's structs filled at
// this edge from a database file of the caller's own.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/qlt.h"
#include "api/sized_struct.h"
#include "api/slot_text.h"
#include "import/database_file.h"
#include "platform/character_set.h"
#include "text/ascii_watch.h"
#include "text/database_csv.h"
#include "text/device_text.h"
#include "text/escaped_text.h"
#include "text/failure_words.h"
#include "text/file_names.h"

// One open database and the texts last given out of it.
struct qlt_database {
  // qlt_next_record and qlt_write_csv both read through this object and both count in number, so
  // the two calls share one state per database.
  quillet::import::DatabaseFile file;
  const quillet::platform::CharacterSet* device = nullptr;
  // given() dereferences this without a check, so qlt_open has to set it before it converts the
  // first text.
  std::unique_ptr<quillet::platform::Utf8Decoder> decoder;  // of the device's set, held open
  bool raw = false;
  // The front's texts as given: name, labels, types, lengths, info, digest.
  std::string name, info, digest;
  // Parallel lists filled once in qlt_open; the size of labels is the database's field count.
  // qlt_info hands out pointers into these strings, so changing them later would break what a
  // caller holds.
  std::vector<std::string> labels, types, lengths;
  // The last record's.
  std::vector<std::string_view> fields;
  // Holds only converted texts. An entry whose field was ASCII keeps an older record's text, so
  // read a record through pointers and sizes, not from here.
  std::vector<std::string> texts;
  // Each entry points either into the record as read or into texts; both change with the next
  // record, which ends the life of what was handed out.
  std::vector<const char*> pointers;
  std::vector<uint32_t> sizes;
  // Raised before use, so the first record is number 1.
  uint32_t number = 0;
};

namespace {

using quillet::api::giveBack;
using quillet::api::known;
using quillet::api::putSlotText;

using quillet::platform::CharacterSet;

// A text of the file as the caller gets it, counting the bytes given as escapes.
std::string given(qlt_database& db, std::string_view bytes, std::size_t& bad) {
  return db.raw ? std::string(bytes)
                : quillet::text::deviceToUtf8(bytes, *db.decoder, *db.device, bad);
}

// Without a report, or with one whose size is 0, nothing is written and the caller has only the
// returned code.
void say(qlt_report* report, int32_t result, const std::string& message) {
  if (report == nullptr || report->size == 0) return;
  qlt_report full = known(report);
  full.result = result;
  putSlotText(full.message, message);
  giveBack(full, report);
}

void fourCharacters(char (&out)[5], uint32_t code) {
  // Takes the highest byte first: 0x516C7431 gives 0x51, 0x6C, 0x74, 0x31, which is "Qlt1".
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(code >> (24 - 8 * i));
  out[4] = '\0';
}

// The texts of the record just read as the caller gets them, in db's pointers and sizes; gives
// the bytes given as escapes. Raw texts and ASCII ones are handed on from the record as read,
// with their NUL.
std::size_t givenTexts(qlt_database& db) {
  std::size_t bad = 0;
  const std::size_t count = db.fields.size();
  db.pointers.resize(count);
  db.sizes.resize(count);
  if (db.raw || db.file.lastAscii()) {
    for (std::size_t i = 0; i < count; ++i) {
      db.pointers[i] = db.fields[i].data();
      db.sizes[i] = static_cast<uint32_t>(db.fields[i].size());
    }
    return 0;
  }
  // Sized before any pointer is taken: growing the vector inside the loop could move the strings
  // and leave earlier c_str() results dangling.
  db.texts.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view field = db.fields[i];
    // In a mixed record just the fields with other bytes are converted; the ASCII ones still point
    // into the record.
    if (quillet::text::isAscii(field)) {
      db.pointers[i] = field.data();
      db.sizes[i] = static_cast<uint32_t>(field.size());
      continue;
    }
    db.texts[i] = given(db, field, bad);
    db.pointers[i] = db.texts[i].c_str();
    db.sizes[i] = static_cast<uint32_t>(db.texts[i].size());
  }
  return bad;
}

// The text's form the options ask for; nothing, said in the report, when they ask for a set
// this library does not know or a byte-order mark the set has none of.
std::optional<quillet::text::CsvForm> csvFormOf(const qlt_database& db,
                                                const qlt_csv_options& options,
                                                qlt_report* report) {
  quillet::text::CsvForm form;
  form.lineFeeds = options.lf != 0;
  form.byteOrderMark = options.byte_order_mark != 0;
  form.deviceName = db.device->name;
  // Raw texts are written without conversion, so the encoding option isn't looked at for them.
  if (!db.raw) {
    const char* name = options.encoding != nullptr ? options.encoding : "UTF-8";
    form.set = quillet::platform::findCharacterSet(name);
    if (form.set == nullptr) {
      say(report, QLT_REFUSED,
          "--encoding " + quillet::text::escaped(name, quillet::platform::utf8Set()) +
              ": no character set of that name; give one of " +
              quillet::platform::characterSetNames());
      return std::nullopt;
    }
  }
  // Sets are told apart by address, so this works only while findCharacterSet returns the very
  // objects these functions return.
  const bool unicode = form.set == &quillet::platform::utf8Set() ||
                       form.set == &quillet::platform::utf16LeSet() ||
                       form.set == &quillet::platform::utf16BeSet();
  if (form.byteOrderMark && !unicode) {
    say(report, QLT_REFUSED,
        "--bom: only UTF-8 and UTF-16 text has a byte-order mark; leave it out");
    return std::nullopt;
  }
  return form;
}

using Next = quillet::import::DatabaseFile::Next;

// total counts the records read whole before the bad one, so a total of 4 names record 5.
int32_t damaged(qlt_report* report, std::size_t total) {
  say(report, QLT_FAILED,
      "record " + std::to_string(total + 1) + " is damaged; reading stopped there");
  return QLT_FAILED;
}

// A database without fields: its records are counted, not decoded, since none of their texts
// can be written under a label line.
int32_t countWithoutFields(qlt_database& db, qlt_report* report) {
  std::size_t total = 0;
  Next next = Next::end;
  while ((next = db.file.read()) == Next::record) ++total;
  if (next != Next::end) return damaged(report, total);
  // An empty database succeeds without a single call of the caller's write function.
  if (total == 0) {
    say(report, QLT_OK, "");
    return QLT_OK;  // no fields, no records: no text
  }
  say(report, QLT_REFUSED,
      "it has no fields: its " + std::to_string(total) +
          " records cannot be written as comma-separated text with a label line");
  return QLT_REFUSED;
}

// The records, each its count fields, until the end, damage or a failed write; total counts
// those read whole.
Next writeRecords(qlt_database& db, quillet::text::DatabaseCsv& csv, std::size_t count,
                  std::size_t& total) {
  std::array<std::string_view, QLT_MAX_FIELDS> fields{};
  Next next = Next::end;
  // The failure test comes first, so no further record is read once a write has failed. next then
  // doesn't tell how the reading ended, which is why qlt_write_csv asks finish() before it looks
  // at next.
  while (!csv.failed() && (next = db.file.read()) == Next::record) {
    ++total;
    ++db.number;
    // Texts handed on as read are the record's own, most often written in one piece; others
    // come as the caller gets them.
    const bool asRead = db.raw || db.file.lastAscii();
    // True means the record is already written, and splitting it into fields is skipped; false
    // sends the same record down the slower path.
    if (asRead && csv.plainRecord(db.file.texts(), db.file.textCount(), count)) continue;
    db.file.fields(db.fields);
    // A record with fewer fields than there are labels must not pass here; it goes on to be filled
    // up with empty texts.
    if (asRead && db.fields.size() >= count) {
      csv.record(db.number, db.fields, count, 0);
      continue;
    }
    const std::size_t bad = givenTexts(db);
    // Clears the views left from the record before. With 5 labels, a record of 3 fields then gives
    // empty texts for the last two; without this it would repeat the earlier record's fourth and
    // fifth.
    fields.fill({});
    for (std::size_t i = 0; i < db.fields.size(); ++i) {
      fields[i] = std::string_view(db.pointers[i], db.sizes[i]);
    }
    csv.record(db.number, fields, count, static_cast<uint32_t>(bad));
  }
  return next;
}

}  // namespace

extern "C" {

QLT_API void QLT_CALL qlt_read_init(qlt_read_options* options) {
  if (options == nullptr) return;
  *options = qlt_read_options{};
  // qlt_open refuses options whose size is 0, so this assignment is what marks them as set up.
  options->size = sizeof *options;
}

QLT_API int32_t QLT_CALL qlt_open(const qlt_read_options* given_options, qlt_database** database,
                                  qlt_report* report) {
  const qlt_read_options options = known(given_options);
  // Returned without a report, before the options are examined. Past this point the caller's
  // pointer is null unless the open succeeds.
  if (database == nullptr) return QLT_REFUSED;
  *database = nullptr;
  if (options.size == 0 || options.path == nullptr || options.path[0] == '\0') {
    say(report, QLT_REFUSED,
        options.size == 0 ? "the options were not set up; call qlt_read_init first"
                          : "no database file was named; give the .pdb file to read");
    return QLT_REFUSED;
  }
  // No encoding named means Windows-1252; a name that isn't found leaves device null and is
  // refused below.
  const CharacterSet* device = options.device_encoding != nullptr
                                   ? quillet::platform::findCharacterSet(options.device_encoding)
                                   : &quillet::platform::windows1252Set();
  // The escaped path serves the messages only; the file is opened from options.path.
  const std::string shown = quillet::text::escaped(options.path, quillet::platform::utf8Set());
  if (device == nullptr) {
    say(report, QLT_REFUSED,
        "--device-encoding " +
            quillet::text::escaped(options.device_encoding, quillet::platform::utf8Set()) +
            ": no character set of that name; give one of " +
            quillet::platform::characterSetNames());
    return QLT_REFUSED;
  }
  // The unique_ptr frees the half-built database on every early return below, until release()
  // hands it to the caller.
  std::unique_ptr<qlt_database> db(new (std::nothrow) qlt_database);
  if (db == nullptr) {
    say(report, QLT_FAILED, shown + ": there is no memory to read it");
    return QLT_FAILED;
  }
  db->device = device;
  db->decoder = std::make_unique<quillet::platform::Utf8Decoder>(*device);
  db->raw = options.raw != 0;
  const quillet::text::LibraryName file = quillet::text::libraryName(
      options.path, quillet::platform::FileUse::kRead, quillet::platform::utf8Set());
  if (file.refused()) {
    say(report, QLT_FAILED, file.refusal);
    return QLT_FAILED;
  }
  if (const int32_t code = db->file.open(file.path.c_str())) {
    // These two codes mean the file was opened but isn't a database this library reads, so they
    // count as a refusal; the other codes count as failures.
    const bool refused = code == QLT_OPEN_SHORT || code == QLT_OPEN_CREATOR;
    say(report, refused ? QLT_REFUSED : QLT_FAILED,
        shown + ": cannot read it: " + quillet::text::openFailure(code));
    return refused ? QLT_REFUSED : QLT_FAILED;
  }
  const quillet::import::DatabaseFront& front = db->file.front();
  // given() needs a counter, but the count for the front's texts is not passed on; qlt_next_record
  // counts afresh for each record.
  std::size_t bad = 0;
  // Converted once here and kept, so that qlt_info can lend out pointers without converting or
  // allocating.
  db->name = given(*db, front.name, bad);
  db->info = given(*db, front.info, bad);
  db->digest = front.passwordDigest;
  // types and lengths are indexed by the number of labels, so the front must hold at least as many
  // of each.
  for (std::size_t i = 0; i < front.labels.size(); ++i) {
    db->labels.push_back(given(*db, front.labels[i], bad));
    db->types.push_back(given(*db, front.types[i], bad));
    db->lengths.push_back(given(*db, front.lengths[i], bad));
  }
  say(report, QLT_OK, "");
  *database = db.release();
  return QLT_OK;
}

// The texts given are borrowed from the database, not copied; they end with qlt_close.
QLT_API int32_t QLT_CALL qlt_info(qlt_database* db, qlt_database_info* info) {
  if (db == nullptr || info == nullptr || info->size == 0) return QLT_REFUSED;
  qlt_database_info full{};
  full.size = info->size;
  const quillet::import::DatabaseFront& front = db->file.front();
  full.name = db->name.c_str();
  fourCharacters(full.type, front.type);
  fourCharacters(full.creator, front.creator);
  full.attributes = front.attributes;
  full.fields = static_cast<uint32_t>(db->labels.size());
  full.records = static_cast<uint32_t>(front.records);
  // Slots past the last field get an empty text rather than null, so a caller may walk all 20
  // without checking.
  for (std::size_t i = 0; i < QLT_MAX_FIELDS; ++i) {
    const bool has = i < db->labels.size();
    full.labels[i] = has ? db->labels[i].c_str() : "";
    full.types[i] = has ? db->types[i].c_str() : "";
    full.lengths[i] = has ? db->lengths[i].c_str() : "";
  }
  full.info = db->info.c_str();
  full.password_digest = db->digest.c_str();
  giveBack(full, info);
  return QLT_OK;
}

QLT_API int32_t QLT_CALL qlt_next_record(qlt_database* db, qlt_record* record) {
  if (db == nullptr || record == nullptr || record->size == 0) return QLT_REFUSED;
  using Next = quillet::import::DatabaseFile::Next;
  const Next next = db->file.next(db->fields);
  // At the end or on damage the caller's record is left untouched and number doesn't move.
  if (next != Next::record) return next == Next::end ? QLT_END : QLT_FAILED;
  qlt_record full{};
  full.size = record->size;
  full.number = ++db->number;
  full.count = static_cast<uint32_t>(db->fields.size());
  // Has to run before the two data() calls below: it resizes pointers and sizes, which can move
  // their storage.
  full.undecodable = static_cast<uint32_t>(givenTexts(*db));
  full.texts = db->pointers.data();
  full.lengths = db->sizes.data();
  giveBack(full, record);
  return QLT_OK;
}

// Null is accepted, since deleting a null pointer does nothing. Every text and pointer lent out of
// the database ends here.
QLT_API void QLT_CALL qlt_close(qlt_database* db) { delete db; }

QLT_API void QLT_CALL qlt_csv_init(qlt_csv_options* options) {
  if (options == nullptr) return;
  *options = qlt_csv_options{};
  options->size = sizeof *options;
}

QLT_API int32_t QLT_CALL qlt_write_csv(qlt_database* db, const qlt_csv_options* given,
                                       qlt_report* report) {
  if (db == nullptr || given == nullptr || given->size == 0) {
    say(report, QLT_REFUSED, "no database or no options were given");
    return QLT_REFUSED;
  }
  const qlt_csv_options options = known(given);
  // The write function is required, while notice may be null and its notes are then dropped.
  if (options.write == nullptr) {
    say(report, QLT_REFUSED, "no write function was given for the text");
    return QLT_REFUSED;
  }
  // Settled before any output, so a refused encoding or byte-order mark leaves the caller with no
  // partial text.
  const std::optional<quillet::text::CsvForm> form = csvFormOf(*db, options, report);
  if (!form) return QLT_REFUSED;
  const std::size_t count = db->labels.size();
  if (count == 0) return countWithoutFields(*db, report);

  quillet::text::DatabaseCsv csv(
      *form,
      [&](std::string_view bytes) {
        // The caller's function reports success with a nonzero value; 0 makes the write count as
        // failed.
        return options.write(options.context, bytes.data(), static_cast<uint32_t>(bytes.size())) !=
               0;
      },
      [&](const std::string& note) {
        if (options.notice != nullptr) options.notice(options.context, 0, note.c_str());
      });
  std::array<std::string_view, QLT_MAX_FIELDS> labels{};
  // These views point at the stored labels, which stay unchanged while the text is written.
  for (std::size_t i = 0; i < count; ++i) labels[i] = db->labels[i];
  csv.labels(std::span<const std::string_view>(labels.data(), count));
  std::size_t total = 0;
  const Next next = writeRecords(*db, csv, count, total);
  // Checked ahead of next because a failed write also ends the record loop, and that must not pass
  // for a normal end.
  if (!csv.finish()) {
    say(report, QLT_FAILED, "the text could not be written");
    return QLT_FAILED;
  }
  // By now the records before the damaged one have gone to the caller's write function, so a
  // failure here can leave a partial text behind.
  if (next == Next::damaged) return damaged(report, total);
  say(report, QLT_OK, "");
  // The report says QLT_OK even when the return value is QLT_INEXACT, so only the returned code
  // tells the two apart.
  return csv.faithful() ? QLT_OK : QLT_INEXACT;
}

}  // extern "C"
