/*
 * Adds the dump command, which shows a database as text tables or writes its records as CSV, both
 * on standard output. The parser fills one DumpOptions; runDump resolves the character sets and
 * checks the file, then hands over to printTable or writeCsv. printTable goes over the records
 * once to measure and once more to print, turning database texts into terminal form through shown.
 * writeCsv leaves the text to the library and takes it back through two callbacks. Both write
 * through CheckedOutput, and what they return becomes the exit code.
 */
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/checked_output.h"
#include "cli/commands.h"
#include "cli/database_reading.h"
#include "cli/exit_codes.h"
#include "cli/library_arguments.h"
#include "cli/messages.h"
#include "cli/text_table.h"
#include "platform/character_set.h"
#include "platform/path_check.h"
#include "platform/standard_output.h"
#include "quillet.h"
#include "text/escaped_text.h"

namespace quillet::cli {
namespace {
using text::escaped;

using platform::CharacterSet;

// Tested as a mask on info.attributes, so other bits do not matter: 0x0009 shows "yes", 0x0001
// shows "no".
constexpr unsigned kBackupAttribute = 0x0008;

struct DumpOptions {
  std::string path;
  bool csv = false;
  bool raw = false;
  bool bom = false;
  std::string deviceEncoding = "Windows-1252";
  std::string encoding = "UTF-8";
  std::string lineEnd = "crlf";
  // Both stay null until runDump looks up the two names above; a name without a set is refused
  // there, so neither is null once printTable or writeCsv runs.
  const CharacterSet* device = nullptr;
  const CharacterSet* output = nullptr;
};

// A database text as the terminal shows it: the library's UTF-8 in the terminal's set, or its
// raw bytes; its control characters escaped either way (escaped_text.h). --csv never comes
// here: its text goes out exact.
ShownText shown(std::string_view text, const DumpOptions& options) {
  if (options.raw) {
    std::string bytes = escaped(text);
    // Taken after escaping, which can lengthen the text, and before the move below: braces are
    // evaluated left to right, so a size read there would come from a moved-from string. Raw bytes
    // count as one column each.
    const std::size_t width = bytes.size();
    return {std::move(bytes), width};
  }
  // The width comes from the UTF-8 form, not from the converted bytes, because the table pads by
  // columns and a character can take several bytes.
  const std::string utf8 = escaped(text, platform::utf8Set());
  return {text::inTerminalSet(utf8), displayWidth(utf8)};
}

// Takes just the first count cells, so that records line up with the labels. The row must hold at
// least that many.
ShownRow shownCells(const Row& cells, int count, const DumpOptions& options) {
  ShownRow row;
  for (int i = 0; i < count; ++i) row.push_back(shown(cells[i], options));
  return row;
}

// Empty extra cells do not count: with count 2, a row of a, b and an empty cell gives false, while
// a, b, empty, x gives true. The search starts count places in, so the row must have at least
// count cells.
bool holdsFieldsBeyond(const Row& cells, int count) {
  return std::any_of(cells.begin() + count, cells.end(),
                     [](const std::string& cell) { return !cell.empty(); });
}

// records is the number read before the damage, so the damaged one is the next: after 4 good
// records the message names record 5.
int reportDamage(const DumpOptions& options, long records) {
  std::fprintf(stderr, "quillet: %s: record %ld is damaged; reading stopped there\n",
               escaped(options.path).c_str(), records + 1);
  return kFailed;
}

void printFields(const qlt_database_info& info, const DumpOptions& options, CheckedOutput& out) {
  TextTable fields;
  std::vector<ShownRow> rows;
  // Uses the byte count as the width, which holds only for ASCII. That covers the headings and
  // field numbers; texts from the database go through shown instead.
  auto plain = [](std::string text) {
    const std::size_t width = text.size();
    return ShownText{std::move(text), width};
  };
  rows.push_back({plain("Field"), plain("Label"), plain("Type"), plain("Length")});
  for (uint32_t i = 0; i < info.fields; ++i) {
    rows.push_back({plain(std::to_string(i + 1)), shown(info.labels[i], options),
                    shown(info.types[i], options), shown(info.lengths[i], options)});
  }
  // All rows are measured before the first is written, since a wide label near the end must widen
  // the column in the rows above it too.
  for (const ShownRow& row : rows) fields.measure(row);
  for (const ShownRow& row : rows) out.write(fields.line(row) + "\n");
}

// Opens the database for a pass over its records, saying why it cannot be read.
std::unique_ptr<OpenDatabase> openFor(const DumpOptions& options) {
  // On null the reason is already on standard error, so callers just return kFailed.
  auto database = std::make_unique<OpenDatabase>(options.path, options.deviceEncoding, options.raw);
  if (database->status() != QLT_OK) {
    std::fprintf(stderr, "quillet: %s\n", database->message());
    return nullptr;
  }
  return database;
}

// Writes the database's own facts, the field table, the record count and then the records. Damage
// found on the way does not stop the output: the records before it are still shown, and it is
// reported last.
int printTable(const DumpOptions& options) {
  std::unique_ptr<OpenDatabase> database = openFor(options);
  if (database == nullptr) return kFailed;
  const qlt_database_info& info = database->info();
  CheckedOutput out;
  out.write("Database  " + shown(info.name, options).bytes + "\n");
  out.write("Info      " +
            (info.info[0] ? shown(info.info, options).bytes : std::string("(none)")) + "\n");
  // Tells only whether a digest is stored, by its first byte; the digest itself is not printed.
  out.write(std::string("Password  ") + (info.password_digest[0] ? "yes" : "no") + "\n");
  out.write(std::string("Backup    ") + ((info.attributes & kBackupAttribute) != 0 ? "yes" : "no") +
            "\n\n");
  const int count = static_cast<int>(info.fields);
  if (count > 0) {
    printFields(info, options, out);
    out.write("\n");
  }

  // The first pass measures the columns, the second prints them.
  TextTable records;
  ShownRow labels;
  for (int i = 0; i < count; ++i) labels.push_back(shown(info.labels[i], options));
  // The labels are measured along with the records, or a label longer than its column's values
  // would break the alignment.
  records.measure(labels);
  long total = 0;
  long beyond = 0;
  // The result is kept until the end of the function, where it decides between kDone and the
  // damage report. total counts the records handed over, so it also gives that report its
  // position.
  const int32_t measured = database->forEachRecord([&](long, const Row& cells, uint32_t) {
    records.measure(shownCells(cells, count, options));
    ++total;
    if (holdsFieldsBeyond(cells, count)) ++beyond;
  });
  out.write(std::to_string(total) + (total == 1 ? " record" : " records") +
            (count == 0 ? ", no fields" : "") + "\n");
  // Without fields there are no columns, and without records no rows, so the count line above is
  // then the end of the table.
  if (count > 0 && total > 0) {
    out.write(records.line(labels) + "\n");
    out.write(records.rule(labels.size()) + "\n");
    // The second pass runs on a newly opened database, and the assignment destroys the first one.
    // info came from that first object, so the code from here on uses only count and labels, which
    // were worked out earlier.
    database = openFor(options);
    if (database == nullptr) return kFailed;
    database->forEachRecord([&](long, const Row& cells, uint32_t) {
      out.write(records.line(shownCells(cells, count, options)) + "\n");
    });
  }
  if (beyond > 0) {
    std::fprintf(stderr,
                 "quillet: %s: %ld record%s hold%s more fields than the database has "
                 "labels; those fields are not shown\n",
                 escaped(options.path).c_str(), beyond, beyond == 1 ? "" : "s",
                 beyond == 1 ? "s" : "");
  }
  // A failed output comes first: its result is returned without a word about damaged records. The
  // exit code is kFailed in both cases.
  if (!out.finish()) return kFailed;
  return measured == QLT_OK ? kDone : reportDamage(options, total);
}

// What the library's CSV writer hands its text and notes to.
struct CsvContext {
  // A reference, so the context must not outlive the options. It lives on writeCsv's stack, and
  // the library gets its address as the void* that both callbacks cast back.
  const DumpOptions& options;
  CheckedOutput out;
};

// A reader that quit ends the output; there is no use writing on.
int QLT_CALL writeOut(void* context, const char* bytes, uint32_t size) {
  CheckedOutput& out = static_cast<CsvContext*>(context)->out;
  // The size is passed on explicitly because UTF-16 text contains zero bytes, at which a plain C
  // string would end.
  out.write(std::string_view(bytes, size));
  // Gives 1 while the output works and 0 once it has failed.
  return !out.failed();
}

void QLT_CALL printCsvNotice(void* context, int32_t, const char* note) {
  std::fprintf(stderr, "quillet: %s: %s\n",
               escaped(static_cast<CsvContext*>(context)->options.path).c_str(), note);
}

// The library writes the records as RFC 4180 text in the chosen set, and names what would not
// convert back; the notes go to standard error.
int writeCsv(const DumpOptions& options) {
  // Must come before the first write: in text mode Windows turns each LF into CR LF, which would
  // change the chosen line ends and break UTF-16 text.
  if (!platform::useBinaryStandardOutput()) {
    std::fprintf(stderr, "quillet: standard output: it cannot pass bytes unchanged\n");
    return kFailed;
  }
  std::unique_ptr<OpenDatabase> database = openFor(options);
  if (database == nullptr) return kFailed;
  CsvContext context{options, {}};
  qlt_csv_options csv;
  // Fills in the defaults, so it has to run before the fields are set below.
  qlt_csv_init(&csv);
  // Only a pointer into options is stored; the string must stay unchanged until database->writeCsv
  // returns.
  csv.encoding = options.encoding.c_str();
  csv.lf = options.lineEnd == "lf";
  csv.byte_order_mark = options.bom;
  csv.context = &context;
  csv.write = writeOut;
  csv.notice = printCsvNotice;
  qlt_report report;
  qlt_report_init(&report);
  const int32_t status = database->writeCsv(csv, report);
  if (!context.out.finish()) return kFailed;
  // finish succeeded although a write had failed: the reader quit early, which counts as done. The
  // library's status is passed over, as the output was cut short on purpose.
  if (context.out.failed()) return kDone;
  switch (status) {
    case QLT_OK:
      return kDone;
    case QLT_INEXACT:
      // The text has been written in full and the notices have named what will not convert back,
      // so only the exit code is left to tell it.
      return kRefused;
    default:
      std::fprintf(stderr, "quillet: %s: %s\n", escaped(options.path).c_str(), report.message);
      return status == QLT_REFUSED ? kRefused : kFailed;
  }
}

// Why the database file at path (the library's name for it) cannot be read, "what is wrong;
// what to do", or "".
std::string databaseProblem(const std::string& path) {
  // A missing file and a folder are singled out because each has its own advice; for any other
  // kind readFailure decides.
  switch (platform::pathKind(path.c_str())) {
    case platform::PathKind::missing:
      return "there is no such file; check the name";
    case platform::PathKind::folder:
      return "it is a folder; give a database file";
    default:
      break;
  }
  if (const std::optional<std::string> failure = platform::readFailure(path.c_str())) {
    return "it cannot be read (" + *failure + "); check that it may be read";
  }
  return {};
}

// The arguments are checked before the file is looked at, and the first problem ends the command
// with kRefused. The checks of --encoding and --bom apply without --csv too.
int runDump(DumpOptions& options) {
  options.device = platform::findCharacterSet(options.deviceEncoding);
  if (options.device == nullptr) {
    std::fprintf(stderr,
                 "quillet: --device-encoding %s: no character set of that name; give one "
                 "of %s\n",
                 escaped(options.deviceEncoding).c_str(), platform::characterSetNames().c_str());
    return kRefused;
  }
  options.output = platform::findCharacterSet(options.encoding);
  if (options.output == nullptr) {
    std::fprintf(stderr, "quillet: --encoding %s: no character set of that name; give one of %s\n",
                 escaped(options.encoding).c_str(), platform::characterSetNames().c_str());
    return kRefused;
  }
  // Compared by address, which relies on findCharacterSet returning the very objects these
  // functions refer to.
  const bool unicode = options.output == &platform::utf8Set() ||
                       options.output == &platform::utf16LeSet() ||
                       options.output == &platform::utf16BeSet();
  // With --raw the bytes go out unconverted, so a mark is refused whatever the encoding: --bom
  // alone passes with the default UTF-8, --bom --raw does not.
  if (options.bom && (!unicode || options.raw)) {
    std::fprintf(stderr,
                 "quillet: --bom: only UTF-8 and UTF-16 text has a byte-order mark; "
                 "leave it out\n");
    return kRefused;
  }
  const LibraryName file = libraryName(options.path, platform::FileUse::kRead);
  if (file.refused()) {
    std::fprintf(stderr, "quillet: %s\n", file.refusal.c_str());
    return kRefused;
  }
  // Checked under the library's name for the file, but reported under the name the user typed.
  if (const std::string problem = databaseProblem(file.path); !problem.empty()) {
    std::fprintf(stderr, "quillet: %s: %s\n", escaped(options.path).c_str(), problem.c_str());
    return kRefused;
  }
  return options.csv ? writeCsv(options) : printTable(options);
}

}  // namespace

void addDumpCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("dump",
                         "Show a database: its name, info text, whether it has a password and "
                         "the backup attribute, its fields and records");
  // The options below bind to these fields by reference and the callback runs during parsing,
  // after this function has returned. The callback's copy of the pointer keeps the object alive
  // until then.
  auto options = std::make_shared<DumpOptions>();
  command->add_option("FILE", options->path, "The database file (.pdb)")->required();
  command->add_flag("--csv", options->csv,
                    "Write the records as comma-separated text (RFC 4180), the labels on the "
                    "first line, for `quillet convert --first-line-labels`");
  command
      ->add_option("--device-encoding", options->deviceEncoding,
                   "The handheld's character set (default Windows-1252)")
      ->type_name("NAME");
  command->add_flag("--raw", options->raw, "Show or write the database's bytes unconverted");
  command
      ->add_option("--encoding", options->encoding,
                   "--csv: the text's character set (default UTF-8)")
      ->type_name("NAME");
  command->add_flag("--bom", options->bom, "--csv: start the text with a byte-order mark");
  // The check lets only these two values through, so writeCsv can take whatever is not "lf" as CR
  // LF.
  command->add_option("--line-end", options->lineEnd, "--csv: crlf (default) or lf")
      ->type_name("END")
      ->check(CLI::IsMember({"crlf", "lf"}));
  command->footer(
      "The table shows texts in the terminal's character set; --csv writes UTF-8 unless told.\n"
      "Exit status: 0 done; 1 the database or the output could not be read or written; 2 "
      "(--csv) written, but records or labels named on standard error will not convert back "
      "as they are.");
  command->callback([&exitCode, options] { exitCode = runDump(*options); });
}

}  // namespace quillet::cli
