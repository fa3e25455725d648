#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/csv_line.h"
#include "cli/library_arguments.h"
#include "cli/messages.h"
#include "platform/standard_output.h"
#include "quillet.h"

namespace quillet::cli {
namespace {

// Exit codes of the command.
constexpr int kDone = 0;
constexpr int kFailed = 1;       // the database could not be read (whole)
constexpr int kNotFaithful = 2;  // --csv: written, but some of it will not convert back as it is

// The longest text the reader gives, with its NUL.
constexpr int32_t kTextRoom = 1025;
constexpr std::size_t kLongestText = kTextRoom - 1;
constexpr std::size_t kLongestLabel = QLT_LABEL_WIDTH - 1;

using Row = std::vector<std::string>;

struct DumpOptions {
  std::string path;
  bool csv = false;
};

// The database open for reading while the command runs.
class OpenDatabase {
 public:
  OpenDatabase(const std::string& path, ImportHeader& header)
      : status_(QltDllImportOpen(path.c_str(), &header)) {}
  ~OpenDatabase() { QltDllImportClose(); }
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;
  int32_t status() const { return status_; }

 private:
  int32_t status_;
};

// Hands every data record, numbered from 1, to visit as all 20 of its fields (empty where the
// record has none). Gives 0 after the last record, or the code that stopped the reading.
template <typename Visit>
int32_t forEachRecord(Visit&& visit) {
  std::vector<char> block(sizeof(RecordSlots) + QLT_MAX_FIELDS * kTextRoom);
  auto* slots = reinterpret_cast<RecordSlots*>(block.data());
  slots->slotSize = kTextRoom;
  slots->slotCount = QLT_MAX_FIELDS;
  Row cells(QLT_MAX_FIELDS);
  long number = 0;
  int32_t status = QltDllGetFirstRecord(slots);
  for (; status == 0; status = QltDllGetNextRecord(slots)) {
    for (int i = 0; i < QLT_MAX_FIELDS; ++i) cells[i] = QLT_SLOT(slots, i);
    visit(++number, cells);
  }
  return status == QLT_RECORD_END || status == QLT_RECORD_NONE ? 0 : status;
}

// A text as the table shows it: control characters written as escapes, so that every record
// stays on its line.
std::string shown(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Columns as wide as their widest text, two blanks apart; no line ends in blanks.
class AlignedTable {
 public:
  void measure(const Row& row) {
    if (widths_.size() < row.size()) widths_.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths_[i] = std::max(widths_[i], row[i].size());
  }
  void print(const Row& row) const {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += "  ";
      line += row[i];
      line.append(widths_[i] - row[i].size(), ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%s\n", line.c_str());
  }
  void printRule(std::size_t columns) const {
    Row rule;
    for (std::size_t i = 0; i < columns; ++i) rule.emplace_back(widths_[i], '-');
    print(rule);
  }

 private:
  std::vector<std::size_t> widths_;
};

Row shownCells(const Row& cells, int count) {
  Row row;
  for (int i = 0; i < count; ++i) row.push_back(shown(cells[i]));
  return row;
}

bool holdsFieldsBeyond(const Row& cells, int count) {
  return std::any_of(cells.begin() + count, cells.end(),
                     [](const std::string& cell) { return !cell.empty(); });
}

int reportDamage(const DumpOptions& options, int32_t status, long records) {
  std::fprintf(stderr, "quillet dump: %s: record %ld is damaged (code %d); reading stopped there\n",
               options.path.c_str(), records + 1, static_cast<int>(status));
  return kFailed;
}

void printFields(const ImportHeader& header) {
  AlignedTable fields;
  std::vector<Row> rows;
  rows.push_back({"Field", "Label", "Type", "Length"});
  for (int i = 0; i < header.labelCount; ++i) {
    std::vector<char> type(kTextRoom);
    if (QltDllGetOneFieldType(type.data(), kTextRoom, i + 1) != 0) type[0] = '\0';
    rows.push_back({std::to_string(i + 1), shown(header.fieldLabels[i]), shown(type.data()),
                    shown(header.fieldLengths[i])});
  }
  for (const Row& row : rows) fields.measure(row);
  for (const Row& row : rows) fields.print(row);
}

int printTable(const DumpOptions& options, const ImportHeader& header) {
  std::printf("Database  %s\n", shown(header.databaseName).c_str());
  std::printf("Info      %s\n", header.infoText[0] ? shown(header.infoText).c_str() : "(none)");
  std::printf("Password  %s\n", header.passwordDigest[0] ? "yes" : "no");
  std::printf("\n");
  const int count = header.labelCount;
  if (count > 0) {
    printFields(header);
    std::printf("\n");
  }

  // The first pass measures the columns, the second prints them.
  AlignedTable records;
  Row labels;
  for (int i = 0; i < count; ++i) labels.push_back(shown(header.fieldLabels[i]));
  records.measure(labels);
  long total = 0;
  long beyond = 0;
  const int32_t measured = forEachRecord([&](long, const Row& cells) {
    records.measure(shownCells(cells, count));
    ++total;
    if (holdsFieldsBeyond(cells, count)) ++beyond;
  });
  std::printf("%ld record%s%s\n", total, total == 1 ? "" : "s", count == 0 ? ", no fields" : "");
  if (count > 0 && total > 0) {
    records.print(labels);
    records.printRule(labels.size());
    forEachRecord([&](long, const Row& cells) { records.print(shownCells(cells, count)); });
  }
  if (beyond > 0) {
    std::fprintf(stderr,
                 "quillet dump: %ld record%s hold%s more fields than the database has "
                 "labels; those fields are not shown\n",
                 beyond, beyond == 1 ? "" : "s", beyond == 1 ? "s" : "");
  }
  return measured == 0 ? kDone : reportDamage(options, measured, total);
}

void writeLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
}

// Why a record's line would not convert back into the same cells; empty when it would.
std::string csvTrouble(const Row& cells, int count, const std::string& line) {
  for (int i = 0; i < count; ++i) {
    if (cells[i].size() >= kLongestText) {
      return "field " + std::to_string(i + 1) + " has " + std::to_string(kLongestText) +
             " characters, the most the reader gives, and may be cut";
    }
    if (!fitsOneLine(cells[i])) {
      return "field " + std::to_string(i + 1) + " holds a carriage return and line feed";
    }
  }
  if (holdsFieldsBeyond(cells, count)) return "it holds more fields than the database has labels";
  if (line.size() + 2 > kMaxCsvLine) {
    return "its line has " + std::to_string(line.size() + 2) + " characters, more than the " +
           std::to_string(kMaxCsvLine) + " of a line the conversion reads";
  }
  return {};
}

std::string labelTrouble(const std::string& label, int number) {
  if (label.empty()) {
    char name[16];
    std::snprintf(name, sizeof name, "Field%.2d", number);
    return std::string("is empty; a conversion names it ") + name;
  }
  if (label.size() >= kLongestLabel) {
    return "has " + std::to_string(kLongestLabel) +
           " characters, the most the reader gives, "
           "and may be cut";
  }
  if (!fitsOneLine(label)) return "holds a carriage return and line feed";
  return {};
}

int writeCsv(const DumpOptions& options, const ImportHeader& header) {
  if (!platform::useBinaryStandardOutput()) {
    std::fprintf(stderr, "quillet dump: the standard output cannot pass bytes unchanged\n");
    return kFailed;
  }
  const int count = header.labelCount;
  bool faithful = true;
  if (count == 0) {
    long total = 0;
    const int32_t status = forEachRecord([&](long, const Row&) { ++total; });
    if (status != 0) return reportDamage(options, status, total);
    if (total == 0) return kDone;  // an empty text converts to a database without fields
    std::fprintf(stderr,
                 "quillet dump: %s has no fields: its %ld records cannot be written as "
                 "comma-separated text with a label line\n",
                 options.path.c_str(), total);
    return kNotFaithful;
  }

  Row labels;
  for (int i = 0; i < count; ++i) {
    labels.emplace_back(header.fieldLabels[i]);
    const std::string trouble = labelTrouble(labels.back(), i + 1);
    if (!trouble.empty()) {
      std::fprintf(stderr, "quillet dump: label %d %s\n", i + 1, trouble.c_str());
      faithful = false;
    }
  }
  writeLine(csvLine(labels));

  long total = 0;
  const int32_t status = forEachRecord([&](long number, const Row& cells) {
    ++total;
    const Row fields(cells.begin(), cells.begin() + count);
    const std::string line = csvLine(fields);
    const std::string trouble = csvTrouble(cells, count, line);
    if (!trouble.empty()) {
      std::fprintf(stderr, "quillet dump: record %ld cannot be written faithfully: %s\n", number,
                   trouble.c_str());
      faithful = false;
    }
    writeLine(line);
  });
  std::fflush(stdout);
  if (status != 0) return reportDamage(options, status, total);
  return faithful ? kDone : kNotFaithful;
}

int runDump(const DumpOptions& options) {
  const LibraryName file = libraryName(options.path, platform::FileUse::kRead);
  if (file.refused()) {
    std::fprintf(stderr, "quillet dump: %s\n", file.refusal.c_str());
    return kFailed;
  }
  ImportHeader header;
  OpenDatabase database(file.path, header);
  if (database.status() != 0) {
    std::fprintf(stderr, "quillet dump: cannot read %s: %s\n", options.path.c_str(),
                 openFailure(database.status()).c_str());
    return kFailed;
  }
  return options.csv ? writeCsv(options, header) : printTable(options, header);
}

}  // namespace

void addDumpCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("dump", "Show a database: its name, fields, info text and records");
  auto options = std::make_shared<DumpOptions>();
  command->add_option("FILE", options->path, "The database file (.pdb)")->required();
  fileOption(command->get_option("FILE"));
  command->add_flag("--csv", options->csv,
                    "Write the records as comma-separated text, the labels on the first line, "
                    "for `quillet convert --first-line-labels`");
  command->footer(
      "Exit status: 0 done; 1 the database could not be read; 2 (--csv) written, but records "
      "or labels named on standard error will not convert back as they are.");
  command->callback([&exitCode, options] { exitCode = runDump(*options); });
}

}  // namespace quillet::cli
