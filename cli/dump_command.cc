#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/checked_output.h"
#include "cli/commands.h"
#include "cli/database_reading.h"
#include "cli/exit_codes.h"
#include "cli/input_file.h"
#include "cli/library_arguments.h"
#include "cli/messages.h"
#include "cli/text_table.h"
#include "platform/character_set.h"
#include "platform/standard_output.h"
#include "quillet.h"
#include "text/csv_line.h"
#include "text/escaped_text.h"
#include "text/utf8.h"

namespace quillet::cli {
namespace {
using text::codePointAt;
using text::codePointName;
using text::csvLine;
using text::escaped;
using text::isValidUtf8;
using text::kMaxCsvLine;
using text::readWhole;

using platform::CharacterSet;

constexpr unsigned kBackupAttribute = 0x0008;
constexpr std::size_t kLongestLabel = QLT_LABEL_WIDTH - 1;

struct DumpOptions {
  std::string path;
  bool csv = false;
  bool raw = false;
  bool bom = false;
  std::string deviceEncoding = "Windows-1252";
  std::string encoding = "UTF-8";
  std::string lineEnd = "crlf";
  const CharacterSet* device = nullptr;
  const CharacterSet* output = nullptr;
};

// A database text as the terminal shows it: the library's UTF-8 in the terminal's set, or its
// raw bytes; its control characters escaped either way (escaped_text.h). --csv never comes
// here: its text goes out exact.
ShownText shown(std::string_view text, const DumpOptions& options) {
  if (options.raw) {
    std::string bytes = escaped(text);
    const std::size_t width = bytes.size();
    return {std::move(bytes), width};
  }
  const std::string utf8 = escaped(text, platform::utf8Set());
  const std::size_t width = displayWidth(utf8);
  const CharacterSet& terminal = platform::terminalCharacterSet();
  if (&terminal == &platform::utf8Set()) return {utf8, width};
  return {platform::encodeFromUtf8(terminal, utf8, true).bytes, width};
}

ShownRow shownCells(const Row& cells, int count, const DumpOptions& options) {
  ShownRow row;
  for (int i = 0; i < count; ++i) row.push_back(shown(cells[i], options));
  return row;
}

bool holdsFieldsBeyond(const Row& cells, int count) {
  return std::any_of(cells.begin() + count, cells.end(),
                     [](const std::string& cell) { return !cell.empty(); });
}

int reportDamage(const DumpOptions& options, long records) {
  std::fprintf(stderr, "quillet: %s: record %ld is damaged; reading stopped there\n",
               escaped(options.path).c_str(), records + 1);
  return kFailed;
}

void printFields(const qlt_database_info& info, const DumpOptions& options, CheckedOutput& out) {
  TextTable fields;
  std::vector<ShownRow> rows;
  auto plain = [](std::string text) {
    const std::size_t width = text.size();
    return ShownText{std::move(text), width};
  };
  rows.push_back({plain("Field"), plain("Label"), plain("Type"), plain("Length")});
  for (uint32_t i = 0; i < info.fields; ++i) {
    rows.push_back({plain(std::to_string(i + 1)), shown(info.labels[i], options),
                    shown(info.types[i], options), shown(info.lengths[i], options)});
  }
  for (const ShownRow& row : rows) fields.measure(row);
  for (const ShownRow& row : rows) out.write(fields.line(row) + "\n");
}

// Opens the database for a pass over its records, saying why it cannot be read.
std::unique_ptr<OpenDatabase> openFor(const DumpOptions& options) {
  auto database = std::make_unique<OpenDatabase>(options.path, options.deviceEncoding, options.raw);
  if (database->status() != QLT_OK) {
    std::fprintf(stderr, "quillet: %s\n", database->message());
    return nullptr;
  }
  return database;
}

int printTable(const DumpOptions& options) {
  std::unique_ptr<OpenDatabase> database = openFor(options);
  if (database == nullptr) return kFailed;
  const qlt_database_info& info = database->info();
  CheckedOutput out;
  out.write("Database  " + shown(info.name, options).bytes + "\n");
  out.write("Info      " +
            (info.info[0] ? shown(info.info, options).bytes : std::string("(none)")) + "\n");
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
  records.measure(labels);
  long total = 0;
  long beyond = 0;
  const int32_t measured = database->forEachRecord([&](long, const Row& cells, uint32_t) {
    records.measure(shownCells(cells, count, options));
    ++total;
    if (holdsFieldsBeyond(cells, count)) ++beyond;
  });
  out.write(std::to_string(total) + (total == 1 ? " record" : " records") +
            (count == 0 ? ", no fields" : "") + "\n");
  if (count > 0 && total > 0) {
    out.write(records.line(labels) + "\n");
    out.write(records.rule(labels.size()) + "\n");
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
  if (!out.finish()) return kFailed;
  return measured == QLT_OK ? kDone : reportDamage(options, total);
}

// Writes records as RFC 4180 text in the chosen set, and notes what would not convert back.
class CsvWriter {
 public:
  CsvWriter(const DumpOptions& options, CheckedOutput& out) : options_(options), out_(out) {}

  void start() {
    if (!options_.bom) return;
    out_.write(platform::encodeFromUtf8(*options_.output, "\xEF\xBB\xBF", false).bytes);
  }

  // Writes one row of database texts; where names the row in notes ("record 3", "the labels").
  void write(std::span<const std::string> cells, const std::string& where) {
    const bool allEmpty =
        std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
    std::string& line = line_;
    line.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += ',';
      const std::string_view cell = text(cells[i], where, i + 1);
      // A row of empty cells starts with an empty quoted one, so that it is no blank line.
      const bool quote =
          std::any_of(cell.begin(), cell.end(),
                      [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }) ||
          (allEmpty && i == 0);
      if (!quote) {
        line += cell;
        continue;
      }
      line += '"';
      for (const char c : cell) {
        if (c == '"') line += '"';
        line += c;
      }
      line += '"';
    }
    line += options_.lineEnd == "lf" ? "\n" : "\r\n";
    if (options_.raw || options_.output == &platform::utf8Set()) {
      out_.write(line);
    } else {
      if (encoder_ == nullptr) encoder_ = std::make_unique<platform::Utf8Encoder>(*options_.output);
      out_.write(encoder_->encode(line, true).bytes);
    }
  }

  void note(const std::string& trouble) {
    std::fprintf(stderr, "quillet: %s: %s\n", escaped(options_.path).c_str(), trouble.c_str());
    faithful_ = false;
  }
  bool faithful() const { return faithful_; }

 private:
  // A database text in UTF-8 (or as it is, with --raw), with what keeps it from coming back.
  std::string_view text(const std::string& utf8, const std::string& where, std::size_t field) {
    if (options_.raw) return utf8;
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || options_.output == &platform::utf8Set()) return utf8;
    const platform::Converted check = platform::encodeFromUtf8(*options_.output, utf8, false);
    if (!check.complete()) {
      note(where + " field " + std::to_string(field) + " holds " +
           codePointName(codePointAt(utf8, check.failedAt)) + ", which " + options_.output->name +
           " cannot hold; it is written as \"?\" (give another --encoding)");
    }
    return utf8;
  }

  const DumpOptions& options_;
  CheckedOutput& out_;
  bool faithful_ = true;
  std::string line_;                                // kept from row to row
  std::unique_ptr<platform::Utf8Encoder> encoder_;  // into the output's set, opened once
};

// Why a record would not convert back into the same cells; empty when it would.
std::string csvTrouble(const Row& cells, int count) {
  for (int i = 0; i < count; ++i) {
    if (cells[i].find('\r') != std::string::npos) {
      return "field " + std::to_string(i + 1) +
             " holds a carriage return, which a conversion stores as a line feed";
    }
  }
  if (holdsFieldsBeyond(cells, count)) return "it holds more fields than the database has labels";
  // A line cannot be longer than its cells, each quoted with every character doubled, and the
  // commas: most are far too short to reach the scanner's cut, and need not be made.
  std::size_t longest = static_cast<std::size_t>(count);
  for (int i = 0; i < count; ++i) longest += 2 * cells[i].size() + 2;
  if (longest + 1 < kMaxCsvLine) return {};
  const std::string line = csvLine(std::vector<std::string>(cells.begin(), cells.begin() + count));
  if (line.size() > kMaxCsvLine) {
    return "its line has " + std::to_string(line.size()) + " characters, more than the " +
           std::to_string(kMaxCsvLine) + " of a line the conversion reads";
  }
  if (!readWhole(line)) {
    return "its line of " + std::to_string(line.size()) +
           " characters ends in a line break, which the conversion would take for the line's end";
  }
  return {};
}

std::string labelTrouble(const std::string& label, int number) {
  if (label.empty()) {
    char name[16];
    std::snprintf(name, sizeof name, "Field%.2d", number);
    return std::string("is empty; a conversion names it ") + name;
  }
  if (label.size() > kLongestLabel) {
    return "has " + std::to_string(label.size()) + " characters, more than the " +
           std::to_string(kLongestLabel) + " a conversion takes for a label";
  }
  if (label.find('\r') != std::string::npos) {
    return "holds a carriage return, which a conversion stores as a line feed";
  }
  return {};
}

int writeCsv(const DumpOptions& options) {
  if (!platform::useBinaryStandardOutput()) {
    std::fprintf(stderr, "quillet: standard output: it cannot pass bytes unchanged\n");
    return kFailed;
  }
  std::unique_ptr<OpenDatabase> database = openFor(options);
  if (database == nullptr) return kFailed;
  const qlt_database_info& info = database->info();
  CheckedOutput out;
  const int count = static_cast<int>(info.fields);
  if (count == 0) {
    long total = 0;
    const int32_t status = database->forEachRecord([&](long, const Row&, uint32_t) { ++total; });
    if (status != QLT_OK) return reportDamage(options, total);
    if (total == 0) return out.finish() ? kDone : kFailed;  // no fields, no records: no text
    std::fprintf(stderr,
                 "quillet: %s: it has no fields: its %ld records cannot be written as "
                 "comma-separated text with a label line\n",
                 escaped(options.path).c_str(), total);
    return kRefused;
  }

  CsvWriter csv(options, out);
  csv.start();
  Row labels;
  for (int i = 0; i < count; ++i) {
    labels.emplace_back(info.labels[i]);
    const std::string trouble = labelTrouble(labels.back(), i + 1);
    if (!trouble.empty()) csv.note("label " + std::to_string(i + 1) + " " + trouble);
  }
  csv.write(labels, "the label row");

  long total = 0;
  const int32_t status = database->forEachRecord([&](long number, const Row& cells,
                                                     uint32_t undecodable) {
    ++total;
    const std::string where = "record " + std::to_string(number);
    if (undecodable > 0) {
      csv.note(where + " holds bytes that are no " + options.device->name +
               " text; they are written as \\x escapes (give --device-encoding, or --raw)");
    }
    const std::string trouble = csvTrouble(cells, count);
    if (!trouble.empty()) csv.note(where + " cannot be written faithfully: " + trouble);
    csv.write(std::span<const std::string>(cells.data(), static_cast<std::size_t>(count)), where);
  });
  if (!out.finish()) return kFailed;
  if (status != QLT_OK) return reportDamage(options, total);
  return csv.faithful() ? kDone : kRefused;
}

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
  const bool unicode = options.output == &platform::utf8Set() ||
                       options.output == &platform::utf16LeSet() ||
                       options.output == &platform::utf16BeSet();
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
  std::error_code error;
  if (std::filesystem::is_directory(file.path, error)) {
    std::fprintf(stderr, "quillet: %s: it is a folder; give a database file\n",
                 escaped(options.path).c_str());
    return kRefused;
  }
  if (const std::string problem = inputProblem(file.path); !problem.empty()) {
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
  auto options = std::make_shared<DumpOptions>();
  command->add_option("FILE", options->path, "The database file (.pdb)")->required();
  fileOption(command->get_option("FILE"));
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
