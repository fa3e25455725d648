/*
 * Turns the arguments of `quillet convert` into one call of qlt_convert and tells the user what
 * came of it. addConvertCommand binds each option to a member of a shared ConvertCommand; after
 * parsing, its callback runs runConvert. That checks the install arguments, has optionsOf point
 * the library's options at the parsed strings, and makes the call. Rows the library hands over
 * during the call wait in a vector until the summary is printed. With --install, the file is
 * queued between the conversion and the success message.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/install_reporting.h"
#include "cli/library_arguments.h"
#include "cli/refusal.h"
#include "format/database_layout.h"
#include "platform/character_set.h"
#include "platform/library_file.h"
#include "qlt.h"
#include "quillet.h"
#include "text/csv_line.h"
#include "text/escaped_text.h"
#include "text/field_texts.h"
#include "text/number_text.h"

namespace quillet::cli {
namespace {

using text::escaped;
using text::withCommas;

// The most characters of a database name the header keeps.
constexpr std::size_t kLongestName = format::kNameSize - 1;

// What `quillet convert` was given, as the command line holds it.
struct ConvertCommand {
  // The options are bound to these members by reference, and qlt_convert later gets pointers into
  // the strings, so the object must stay at one address, unchanged, from registration until the
  // conversion returns.
  std::string source, output, name, passwordFile, installUser, info;
  std::string separator, encoding, deviceEncoding = "Windows-1252", columns;
  std::vector<std::string> labels, types, lengths, typeData;  // N=TEXT items
  bool firstLineLabels = false, backup = false, skipBlank = false;
  bool raw = false, substitute = false, dropExtraColumns = false, dropExtraCells = false;
  bool check = false, noClobber = false, split = false;
  std::string quote = "double";
  // Kept to ask count() whether an option was given at all: the strings alone cannot tell `--name
  // ""` from no --name. The app owns the Option objects. Options without a pointer here are passed
  // on with whatever value they hold.
  CLI::Option* outputOption = nullptr;
  CLI::Option* nameOption = nullptr;
  CLI::Option* passwordOption = nullptr;
  CLI::Option* installOption = nullptr;
  CLI::Option* separatorOption = nullptr;
  CLI::Option* encodingOption = nullptr;
  CLI::Option* columnsOption = nullptr;
};

// The texts of one option's N=TEXT items, by field, as the text interface takes them.
std::string fieldTexts(const std::vector<std::string>& items, const char* option,
                       text::FieldTexts& texts, const char* (&fields)[QLT_MAX_FIELDS]) {
  if (std::string error = text::parseFieldTexts(items, option, texts); !error.empty()) {
    return error;
  }
  // Borrows the strings in texts, so texts must outlive the use of fields and not be changed
  // meanwhile. A field without an item gets null, which differs from an item with empty text.
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) fields[i] = texts[i] ? texts[i]->c_str() : nullptr;
  return {};
}

// Goes to standard error as soon as the library reports it, which leaves standard output to the
// summary and the rows of --check.
void QLT_CALL printNotice(void*, int32_t, const char* message) {
  std::fprintf(stderr, "quillet: %s\n", message);
}

// A row of --check, as it would be stored, kept for after the summary: its number (0 for the
// labels), then its cells as comma-separated text, control characters escaped.
void QLT_CALL keepRow(void* context, uint32_t row, uint32_t count, const char* const* cells) {
  // Each cell is escaped before joining, so a line break inside a cell cannot split the printed
  // row. Row 3 with the cells a and b becomes "row 3: a,b".
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < count; ++i) texts.push_back(escaped(cells[i]));
  const std::string line = text::csvLine(texts);
  // The context is the vector of strings that runConvert stores in options.context. The cast is
  // unchecked, so both places must keep the same type.
  static_cast<std::vector<std::string>*>(context)->push_back(
      (row == 0 ? std::string("labels: ") : "row " + std::to_string(row) + ": ") + line);
}

const char* originWord(int32_t origin) {
  switch (origin) {
    case QLT_GIVEN:
      return "given";
    case QLT_ASSUMED:
      return "assumed";
    case QLT_MARKED:
      return "byte-order mark";
    // Any origin not listed above reads as "found", a new value in the library's interface
    // included.
    default:
      return "found";
  }
}

const char* lineEndsWord(int32_t lineEnds) {
  switch (lineEnds) {
    case QLT_LINES_CRLF:
      return "CR LF";
    case QLT_LINES_LF:
      return "LF";
    case QLT_LINES_CR:
      return "CR";
    case QLT_LINES_MIXED:
      return "mixed";
    // Makes the summary end in "no line ends" when the value is none of the four above.
    default:
      return "no";
  }
}

// Only adds an s, so it suits regular nouns: 0 rows, 1 row, 2 rows.
std::string plural(uint32_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The database file written, or the first and last of the parts.
std::string databases(const qlt_report& report) {
  // One part, or a count of 0, names a single file. Three parts read like "out-1.pdb to out-3.pdb
  // (3 databases)".
  if (report.parts <= 1) return escaped(report.written);
  return escaped(report.written) + " to " + escaped(report.last_written) + " (" +
         std::to_string(report.parts) + " databases)";
}

// What the conversion decided: the set read and how it came to be, the separator, the line
// ends, the rows read.
std::string decisions(const qlt_report& report) {
  // A tab would be invisible between quotes, so it is named. A whole result reads: read 3 rows as
  // UTF-8 (found), separator "," (given), CR LF line ends.
  const std::string separator = report.separator == '\t'
                                    ? std::string("tab")
                                    : "\"" + std::string(1, report.separator) + "\"";
  return "read " + plural(report.rows, "row") + " as " + escaped(report.encoding) + " (" +
         originWord(report.encoding_origin) + "), separator " + separator + " (" +
         originWord(report.separator_origin) + "), " + lineEndsWord(report.line_ends) +
         " line ends";
}

// The database written, queued for the user through the library's install group.
int queue(const ConvertCommand& c, const std::string& written) {
  // Runs after the conversion has succeeded, so a failure here leaves the database on disk. The
  // message says so and names the file, and the command still exits as failed.
  qlt_install_report report;
  qlt_install_report_init(&report);
  if (qlt_install_file(c.installUser.c_str(), written.c_str(), &report) == QLT_OK) return kDone;
  std::fprintf(stderr, "quillet: wrote %s, but cannot queue it for %s: %s\n%s",
               escaped(written).c_str(), escaped(c.installUser).c_str(), report.message,
               kWhereAdvice);
  return kFailed;
}

// The options of the text interface for what the command line gave; texts stays their owner.
struct FieldTexts {
  text::FieldTexts labels, types, lengths, typeData;
};
std::string optionsOf(const ConvertCommand& c, FieldTexts& texts, qlt_convert_options& o) {
  // Must come first: the members that are not set below keep the defaults this call gives them.
  qlt_convert_init(&o);
  struct FieldOption {
    // Ties one option's items to the storage that will own their texts and to the library's array
    // that will point at them. The last member is a reference to an array, not a pointer, so its
    // size stays part of the type and fieldTexts can fill every slot.
    const std::vector<std::string>& items;
    const char* option;
    text::FieldTexts& texts;
    const char* (&fields)[QLT_MAX_FIELDS];
  };
  for (const FieldOption& f :
       {FieldOption{c.labels, "--label", texts.labels, o.labels},
        FieldOption{c.types, "--type", texts.types, o.types},
        FieldOption{c.lengths, "--length", texts.lengths, o.lengths},
        FieldOption{c.typeData, "--type-data", texts.typeData, o.type_data}}) {
    // The first malformed item ends the work. The options are then only partly filled, and the
    // caller must not convert with them.
    if (std::string error = fieldTexts(f.items, f.option, f.texts, f.fields); !error.empty()) {
      return error;
    }
  }
  // These are bare pointers into c, so c has to live until qlt_convert returns. Those guarded by
  // count() are set only when the option was given, which lets an empty argument reach the library
  // as empty text instead of passing for the default.
  o.source = c.source.c_str();
  if (c.outputOption->count() > 0) o.output = c.output.c_str();
  if (c.nameOption->count() > 0) o.name = c.name.c_str();
  if (c.encodingOption->count() > 0) o.encoding = c.encoding.c_str();
  o.device_encoding = c.deviceEncoding.c_str();
  if (c.separatorOption->count() > 0) o.separator = c.separator.c_str();
  if (c.columnsOption->count() > 0) o.columns = c.columns.c_str();
  if (c.passwordOption->count() > 0) o.password_file = c.passwordFile.c_str();
  o.info = c.info.c_str();
  // Tells the library which character set the strings from the command line are in, as that
  // depends on the platform and not on the source's encoding.
  o.texts_encoding = platform::argumentCharacterSet().name;
  o.first_line_labels = c.firstLineLabels;
  o.drop_extra_columns = c.dropExtraColumns;
  o.drop_extra_cells = c.dropExtraCells;
  o.substitute = c.substitute;
  o.skip_blank = c.skipBlank;
  o.backup = c.backup;
  o.raw = c.raw;
  o.check = c.check;
  o.no_clobber = c.noClobber;
  o.split = c.split;
  // The parser admits only "double" and "none" for --quote, so whatever is not "none" here is
  // "double".
  o.quote_none = c.quote == "none";
  o.notice = printNotice;
  // Set whether or not --check was given. keepRow needs a context, which the caller has to add
  // before it converts.
  o.row = keepRow;
  return {};
}

int runConvert(const ConvertCommand& c) {
  // The install arguments are checked before the conversion, so that a bad user name is refused
  // before a database is written.
  const bool install = c.installOption->count() > 0;
  if (install && c.installUser.empty()) {
    return refuse("--install: the user name is empty; give a user as `quillet users` lists them");
  }
  // queue takes a single path, report.written, which is only the first file when there are several
  // parts.
  if (install && c.split) {
    return refuse("--install queues one database, and --split may write several; leave out one");
  }
  // A name of exactly QLT_USER_WIDTH characters is already one too long, because the width
  // includes the ending null.
  if (install && c.installUser.size() > QLT_USER_WIDTH - 1) {
    return refuse("--install: the user name has " + std::to_string(c.installUser.size()) +
                  " characters; at most " + std::to_string(QLT_USER_WIDTH - 1) + " fit");
  }
  // Owns the strings that the field arrays in options point to, so it is declared in this scope
  // and not inside optionsOf.
  FieldTexts texts;
  qlt_convert_options options;
  if (std::string error = optionsOf(c, texts, options); !error.empty()) return refuse(error);
  std::vector<std::string> rows;
  // Follows optionsOf because that initializes the whole structure, which would undo an earlier
  // assignment.
  options.context = &rows;
  qlt_report report;
  qlt_report_init(&report);
  const int32_t result = qlt_convert(&options, &report);
  // Refusal and failure keep separate exit codes, so a script can tell unsuitable input from
  // trouble in the library or the system.
  if (result == QLT_REFUSED) return kRefused;
  if (result != QLT_OK) return kFailed;
  // Stands before the --check branch, so a trial run warns of a guessed character set too.
  if (report.encoding_origin == QLT_ASSUMED) {
    std::fprintf(stderr,
                 "quillet: %s: too little of its text is outside ASCII to tell its character "
                 "set; read it as %s, give another with --encoding\n",
                 escaped(c.source).c_str(), escaped(report.encoding).c_str());
  }
  // Returns before the install step: --check together with --install queues nothing.
  if (c.check) {
    std::printf("would write %s: %s, %s; %s\n", databases(report).c_str(),
                plural(report.fields, "field").c_str(), plural(report.records, "record").c_str(),
                decisions(report).c_str());
    for (const std::string& row : rows) std::printf("%s\n", row.c_str());
    return kDone;
  }
  // Queued before anything is printed to standard output. If queueing fails, the "wrote" line is
  // left out, and the error from queue names the written file instead.
  if (install) {
    if (const int code = queue(c, report.written); code != kDone) return code;
  }
  std::printf("wrote %s: %s, %s; %s\n", databases(report).c_str(),
              plural(report.fields, "field").c_str(), plural(report.records, "record").c_str(),
              decisions(report).c_str());
  if (install) {
    std::printf("queued %s for %s\n", escaped(report.written).c_str(),
                escaped(c.installUser).c_str());
  }
  return kDone;
}

// SOURCE, the file to write and the database name.
void addSourceOptions(CLI::App* command, ConvertCommand& c) {
  // A name without dashes makes this a positional argument; required() has the parser reject a
  // command line without it, so runConvert need not test for a missing source.
  command
      ->add_option("SOURCE", c.source,
                   "The text file: CR LF, LF or CR line ends; comma, semicolon, tab or vertical "
                   "bar between cells (found from the first rows); UTF-8, UTF-16 or "
                   "Windows-1252 (found from a byte-order mark and the bytes)")
      ->required();
  c.outputOption = command->add_option("-o,--output", c.output,
                                       "Database file to write, its extension made .pdb, or a "
                                       "folder to write it in (default: SOURCE with .pdb)");
  c.outputOption->type_name("OUT");
  c.nameOption = command->add_option(
      "--name", c.name,
      "Database name, at most " + std::to_string(kLongestName) +
          " characters (default: SOURCE's file name without its extension, cut to " +
          std::to_string(kLongestName) +
          " characters; a file name with characters the handheld's set cannot hold needs --name)");
  c.nameOption->type_name("NAME");
}

// The fields: labels from the first row or given, types, lengths, type data.
void addFieldOptions(CLI::App* command, ConvertCommand& c) {
  command->add_flag("--first-line-labels", c.firstLineLabels,
                    "The first row holds the field labels (at most " +
                        std::to_string(QLT_MAX_FIELDS) + " fields)");
  struct FieldOption {
    const char* name;
    std::vector<std::string>* texts;
    const char* typeName;
    std::string help;
  };
  // The table lives only during this function, but its texts pointers lead into c, which is what
  // the parser fills later.
  const FieldOption fieldOptions[] = {
      {"--label", &c.labels, "N=TEXT",
       "Label of field N (1-" + std::to_string(QLT_MAX_FIELDS) + "), at most " +
           std::to_string(QLT_LABEL_WIDTH - 1) + " characters; replaces the first row's label"},
      {"--type", &c.types, "N=LETTER", "Type of field N: B, D, F, I, L, T, d or t (default t)"},
      {"--length", &c.lengths, "N=DIGITS", "Length of field N, 1 to 3 digits (default 80)"},
      {"--type-data", &c.typeData, "N=TEXT",
       "Type data of field N, stored after its type letter (at most " +
           std::to_string(QLT_TYPE_DATA_MAX) + " characters)"},
  };
  for (const FieldOption& option : fieldOptions) {
    // One N=TEXT per occurrence, so that SOURCE may follow.
    command->add_option(option.name, *option.texts, option.help)
        ->type_name(option.typeName)
        ->allow_extra_args(false);
  }
}

// What of the source to take and how to read it: columns, cells, separator, character sets, quotes.
void addDialectOptions(CLI::App* command, ConvertCommand& c) {
  c.columnsOption = command->add_option(
      "--columns", c.columns,
      "The source's columns to convert, in order, by number or first-row label: 1,3,5-7 or "
      "Name,Phone");
  c.columnsOption->type_name("LIST");
  command->add_flag("--drop-extra-columns", c.dropExtraColumns,
                    "With more than " + std::to_string(QLT_MAX_FIELDS) +
                        " columns, keep the first " + std::to_string(QLT_MAX_FIELDS));
  command->add_flag("--drop-extra-cells", c.dropExtraCells,
                    "Drop cells beyond the field count instead of refusing the rows");
  c.separatorOption = command->add_option(
      "--separator", c.separator,
      "The character between cells: any one printable ASCII character but a double quote, "
      "such as , ; or |, or tab (tab, TAB or \\t) (default: a first line sep=X, which is "
      "dropped; else found among , ; tab and |)");
  c.separatorOption->type_name("CHAR");
  c.encodingOption =
      command->add_option("--encoding", c.encoding, "The source's character set (default: found)");
  c.encodingOption->type_name("NAME");
  // No Option pointer is kept: the member starts as "Windows-1252", so optionsOf can pass it on
  // whether or not the option was given.
  command
      ->add_option("--device-encoding", c.deviceEncoding,
                   "The handheld's character set (default Windows-1252)")
      ->type_name("NAME");
  command->add_flag("--substitute", c.substitute,
                    "Store characters the handheld's set cannot hold as \"?\"");
  // Other words are rejected during parsing, which optionsOf relies on when it compares with
  // "none" alone.
  command
      ->add_option("--quote", c.quote,
                   "double: a cell that starts with a double quote is quoted (the default); "
                   "none: every double quote is text")
      ->type_name("STYLE")
      ->check(CLI::IsMember({"double", "none"}));
}

// What the conversion makes: a check only, no replacing, split databases, the library's own form.
void addOutcomeOptions(CLI::App* command, ConvertCommand& c) {
  // These flags are handed to the library as given, and combinations of them are left to it. The
  // one pairing refused by this command itself is --split with --install.
  command->add_flag("--check", c.check,
                    "Say what a conversion would decide and make, and show the first rows as "
                    "they would be stored; write nothing");
  command->add_flag("--no-clobber", c.noClobber, "Refuse to replace an existing database file");
  command->add_flag("--split", c.split,
                    "Write more records than a database holds (" + std::to_string(QLT_MAX_RECORDS) +
                        ") into OUT-1.pdb, OUT-2.pdb, ..., their names numbered too, each with "
                        "the labels");
  command->add_flag("--raw", c.raw,
                    "Pass the source to the library as it is: CR LF, commas, double quotes, "
                    "the handheld's own bytes, with the library's own rules");
}

// The database's password, info text, attribute, blank rows and the install step.
void addDatabaseOptions(CLI::App* command, ConvertCommand& c) {
  // Only the path is taken here and passed on; the command does not open the file itself.
  c.passwordOption =
      command->add_option("--password-file", c.passwordFile,
                          "File whose first line is the database password (at most " +
                              std::to_string(QLT_PASSWORD_WIDTH - 1) + " characters)");
  c.passwordOption->type_name("FILE");
  command->add_option(
      "--info", c.info,
      "The database's info text (at most " + std::to_string(QLT_INFO_WIDTH - 1) + " characters)");
  command->add_flag("--backup", c.backup, "Set the database's backup attribute");
  command->add_flag("--skip-blank", c.skipBlank, "Blank rows give no record");
  // The pointer lets runConvert tell an empty user name, which it refuses, from no --install at
  // all.
  c.installOption = command->add_option(
      "--install", c.installUser, "Queue the database for this handheld user at the next HotSync");
  c.installOption->type_name("USER");
}

}  // namespace

void addConvertCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "convert", "Convert a delimited text file (CSV) into a handheld database (.pdb)");
  // Shared because the options refer to its members after this function has returned. The
  // callback's copy of the pointer keeps it alive as long as the app keeps the callback; a local
  // object would leave those references dangling.
  auto c = std::make_shared<ConvertCommand>();
  addSourceOptions(command, *c);
  addFieldOptions(command, *c);
  addDialectOptions(command, *c);
  addOutcomeOptions(command, *c);
  addDatabaseOptions(command, *c);
  command->footer(
      "Example: quillet convert contacts.csv --first-line-labels --name Contacts\n"
      "Nothing is dropped, cut or split silently: more than " +
      std::to_string(QLT_MAX_FIELDS) +
      " columns, cells beyond the field count, rows too long for the library, labels over " +
      std::to_string(QLT_LABEL_WIDTH - 1) +
      " characters, characters the handheld's set cannot hold, and more than " +
      withCommas(QLT_MAX_RECORDS) +
      " records are refused unless an option above allows them.\n"
      "Exit status: 0 done; 1 the library or the system failed; 2 the arguments or the source "
      "were refused (nothing was written).\n"
      "Character sets: " +
      platform::characterSetNames() + ".");
  // Runs once this subcommand has been parsed. exitCode is captured by reference, so the caller's
  // variable must outlive the parsing.
  command->callback([&exitCode, c] { exitCode = runConvert(*c); });
}

}  // namespace quillet::cli
