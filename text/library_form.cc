#include "text/library_form.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

#include "api/qlt.h"
#include "text/column_choice.h"
#include "text/csv_line.h"
#include "text/dialect_reader.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace quillet::text {

// The text a source's walks read: its stream, or the text it holds.
class FormText {
 public:
  explicit FormText(const SourceForm& source)
      : memory_(source.text), text_(source.stream ? *source.stream : memory_) {}
  TextSource& get() { return text_; }
  bool empty() {
    text_.rewind();
    return text_.next().empty();
  }

 private:
  MemoryText memory_;
  TextSource& text_;
};

namespace form_detail {

constexpr std::size_t kMaxFields = QLT_MAX_FIELDS;
constexpr std::size_t kLongestLabel = QLT_LABEL_WIDTH - 1;
constexpr std::size_t kMostRecords = QLT_MAX_RECORDS;

// Places where one kind of trouble was found: the first few, and how many in all.
class Findings {
 public:
  void add(std::size_t row) {
    if (count_ == 0 || rows_.back() != row) {
      if (rows_.size() < kShown) rows_.push_back(row);
      ++count_;
    }
  }
  bool any() const { return count_ > 0; }
  std::size_t first() const { return rows_.empty() ? 0 : rows_.front(); }
  std::size_t count() const { return count_; }
  // "row 3", "rows 3, 7 and 9", "rows 3, 7, 9, 12, 15 and 4 more"
  std::string rows() const {
    std::string text = count_ == 1 ? "row " : "rows ";
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (i > 0) text += i + 1 == rows_.size() && count_ == rows_.size() ? " and " : ", ";
      text += std::to_string(rows_[i]);
    }
    if (count_ > rows_.size()) text += " and " + std::to_string(count_ - rows_.size()) + " more";
    return text;
  }

 private:
  static constexpr std::size_t kShown = 5;
  std::vector<std::size_t> rows_;
  std::size_t count_ = 0;
};

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A cell's bytes in the device's set.
class DeviceText {
 public:
  DeviceText(const SourceForm& source, bool substitute)
      : source_(source), substitute_(substitute) {}

  // The cell as the device's set holds it: the cell itself where it needs no conversion, else
  // its conversion, kept in scratch. Nothing when it holds a character the device's set cannot
  // hold; codePoint is then that character (0 when the system cannot convert at all).
  std::optional<std::string_view> convert(std::string_view cell, std::string& scratch,
                                          std::uint32_t& codePoint, bool rowAscii = false) {
    // ASCII is the same bytes in every set a database is written in: only other text needs
    // the system's converter.
    if (rowAscii || source_.textSet == source_.device || isAscii(cell)) return cell;
    if (encoder_ == nullptr) encoder_ = std::make_unique<platform::Utf8Encoder>(*source_.device);
    platform::Converted converted = encoder_->encode(cell, substitute_);
    if (!converted.complete()) {
      codePoint = converted.unavailable ? 0 : codePointAt(cell, converted.failedAt);
      return std::nullopt;
    }
    substituted_ += converted.substituted;
    scratch = std::move(converted.bytes);
    return std::string_view(scratch);
  }
  std::size_t substituted() const { return substituted_; }

 private:
  const SourceForm& source_;
  bool substitute_;
  std::size_t substituted_ = 0;
  std::unique_ptr<platform::Utf8Encoder> encoder_;  // opened at the first text that needs it
};

// The cells of a row that a conversion takes: the columns picked, in their order, or all of them.
class RowCells {
 public:
  RowCells(const SourceRow& row, const std::vector<std::size_t>& columns, bool chosen)
      : row_(row), columns_(columns), chosen_(chosen) {}
  std::size_t size() const { return chosen_ ? columns_.size() : row_.size(); }
  const SourceRow& row() const { return row_; }
  bool chosen() const { return chosen_; }
  std::string_view operator[](std::size_t i) const {
    if (!chosen_) return row_.cell(i);
    return columns_[i] < row_.size() ? row_.cell(columns_[i]) : std::string_view();
  }

 private:
  const SourceRow& row_;
  const std::vector<std::size_t>& columns_;
  bool chosen_;
};

std::size_t lastWithText(const RowCells& cells, std::size_t limit) {
  std::size_t last = std::min(limit, cells.size());
  while (last > 0 && cells[last - 1].empty()) --last;
  return last;
}

std::string readError(const ReadError& error) {
  return "row " + std::to_string(error.row) +
         (error.column == 0 ? "" : ", column " + std::to_string(error.column)) + ": " + error.what;
}

bool anyOverride(const FormSettings& settings) {
  return std::any_of(settings.labelOverrides.begin(), settings.labelOverrides.end(),
                     [](const std::string& label) { return !label.empty(); });
}

// The columns of a --columns list, read against the source's first row and its widest row.
std::variant<std::vector<std::size_t>, std::string> columnsOf(TextSource& text,
                                                              const SourceForm& source,
                                                              const FormSettings& settings) {
  DialectReader reader(text, source.separator, kLongestRow, source.quotes);
  SourceRow row;
  // The columns of the items that name a label, found in the first row as it passes, so that
  // the row need not be kept.
  std::map<std::string, std::optional<std::size_t>, std::less<>> labelled;
  for (std::string_view list = *settings.columns;;) {
    const std::size_t comma = list.find(',');
    labelled.emplace(list.substr(0, comma), std::nullopt);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  bool labelRow = false;
  std::size_t count = 0;
  while (reader.next(row)) {
    if (row.number == 1 && settings.labels == LabelSource::firstLine) {
      labelRow = true;
      for (std::size_t i = 0; i < row.size(); ++i) {
        const auto item = labelled.find(row.cell(i));
        if (item != labelled.end() && !item->second) item->second = i;
      }
    }
    count = std::max(count, row.size());
  }
  LabelColumn labels;
  if (labelRow) {
    labels = [&labelled](std::string_view label) -> std::optional<std::size_t> {
      const auto item = labelled.find(label);
      return item == labelled.end() ? std::nullopt : item->second;
    };
  }
  ColumnChoice choice = chooseColumns(*settings.columns, labels, count);
  if (auto* error = std::get_if<std::string>(&choice)) return std::move(*error);
  auto& columns = std::get<std::vector<std::size_t>>(choice);
  if (columns.size() > kMaxFields) {
    return "--columns picks " + std::to_string(columns.size()) +
           " columns and a database holds at most 20; pick fewer";
  }
  return std::move(columns);
}

// The lines the library reads for a source's rows, made one at a time in buffers kept from row
// to row: the cells as written, in the device's set, in comma-separated form.
class LineMaker {
 public:
  LineMaker(const SourceForm& source, bool substitute)
      : device_(source, substitute), separator_(source.separator) {}

  // A data row's line: its cells cut to width (at most 20) without empty cells at its end,
  // and at least one (an empty quoted one for a row that is not blank). An empty quoted cell
  // that ends the row's used cells stays, quoted, so that the library counts it as a field as
  // it counts one in a line of its own form. onCell(cell, column, converted, codePoint) hears
  // of every cell written, converted or not: one that cannot be converted goes as it is.
  template <typename OnCell>
  std::string_view dataLine(const RowCells& cells, std::size_t width, OnCell&& onCell) {
    holds_ = cells.row().holds();
    if (const std::optional<std::string_view> line = rawLine(cells, width)) return *line;
    std::size_t count = std::max<std::size_t>(lastWithText(cells, width), 1);
    const std::size_t used = cells.row().used;
    const bool quotedEnd = !cells.chosen() && used > count && used <= width;
    if (quotedEnd) count = used;
    for (std::size_t i = 0; i < count; ++i) {
      views_[i] = written(i < cells.size() ? cells[i] : std::string_view(), i, onCell);
    }
    if (!quotedEnd) return line({views_.data(), count});
    line({views_.data(), count - 1});
    line_ += count > 1 ? ",\"\"" : "\"\"";
    return line_;
  }

  // The label row's line: width cells, each the label given for its field or the row's cell
  // in the device's set (as it is when it cannot be converted; onCell hears of those cells).
  template <typename OnCell>
  std::string_view labelLine(const RowCells& cells, std::size_t width,
                             const std::array<std::string, QLT_MAX_FIELDS>& overrides,
                             OnCell&& onCell) {
    holds_ = cells.row().holds();
    // The labels given may hold what the row does not.
    holds_.comma = holds_.quote = true;
    for (std::size_t i = 0; i < width; ++i) {
      views_[i] = !overrides[i].empty() ? std::string_view(overrides[i])
                  : i < cells.size()    ? written(cells[i], i, onCell)
                                        : std::string_view();
    }
    return width == 0 ? line({}) : line({views_.data(), width});
  }

  // A blank row's line: empty.
  std::string_view blankLine() { return line({}); }

  // What the row last made into a line holds anywhere.
  const SourceRow::Holds& holds() const { return holds_; }

  std::size_t substituted() const { return device_.substituted(); }

  // A row of ASCII cells separated by commas, with no quote, no NUL and no more cells than
  // width, already is a line the library reads the same as the one made of its written cells:
  // the empty cells at its end, which that line leaves out, give the same empty fields. Only a
  // line too short to reach the scanner's cut is taken so.
  bool isOwnLine(const RowCells& cells, std::size_t width, const SourceRow::Holds& holds) const {
    const SourceRow& row = cells.row();
    return row.raw && !cells.chosen() && separator_ == ',' && row.size() <= width &&
           !holds.nonAscii && !holds.nul && !holds.quote && row.text.size() + 2 < kMaxCsvLine;
  }

 private:
  std::optional<std::string_view> rawLine(const RowCells& cells, std::size_t width) const {
    if (!isOwnLine(cells, width, holds_)) return std::nullopt;
    return std::string_view(cells.row().text);
  }

  template <typename OnCell>
  std::string_view written(std::string_view cell, std::size_t i, OnCell& onCell) {
    std::uint32_t codePoint = 0;
    const std::optional<std::string_view> converted = device_.convert(cell, scratch_[i], codePoint);
    onCell(cell, i, converted, codePoint);
    return converted.value_or(cell);
  }
  std::string_view line(std::span<const std::string_view> cells) {
    line_.clear();
    appendCsvLine(cells, line_, holds_.comma || holds_.quote);
    return line_;
  }

  DeviceText device_;
  char separator_;
  std::array<std::string, kMaxFields> scratch_;
  std::array<std::string_view, kMaxFields> views_;
  std::string line_;
  SourceRow::Holds holds_;
};

void ignoreCell(std::string_view, std::size_t, const std::optional<std::string_view>&,
                std::uint32_t) {}

std::string held(const char* set) {
  return std::string("which ") + set +
         " cannot hold; give the device's character set with "
         "--device-encoding, or store such characters as \"?\" with --substitute";
}

// Adds a refusal; the first one given a place sets the plan's.
void refuseAt(FormPlan& plan, std::string text, std::size_t row, std::size_t column = 0) {
  if (plan.refusals.empty()) {
    plan.refusalRow = row;
    plan.refusalColumn = column;
  }
  plan.refusals.push_back(std::move(text));
}

// What the rows read showed, for the verdicts after the last one.
struct RowTally {
  Findings extraRows, longRows, cutRows, nulRows, unheldRows;
  std::size_t cutLength = 0;  // of the first row in cutRows
  std::string firstUnheld, firstNul;
  std::size_t nulColumn = 0, unheldColumn = 0;
  std::size_t extraCells = 0, droppedCells = 0;
  std::vector<std::string> longLabels;
  std::size_t labelCount = 0, widest = 0, widestRow = 0;
  std::size_t dataRows = 0, lastNonBlank = 0, blankRows = 0, blankBeforeLast = 0;
  bool asLibraryReads = true;
  bool sameLines = true;  // every line given to onLine is the row's own bytes
  bool rawRows = true;    // every data row is its bytes as they stand, without a quote
};

// Notes a NUL or a character the device cannot hold in a cell written; the place is named only
// for the first finding, since most cells have none.
struct CellCheck {
  RowTally& t;
  const LineMaker& lines;
  const FormPlan& plan;
  bool chosen;
  std::size_t rowNumber = 0;
  bool rowConverted = true;

  std::size_t sourceColumn(std::size_t i) const { return (chosen ? plan.columns[i] : i) + 1; }

  void operator()(std::string_view cell, std::size_t i,
                  const std::optional<std::string_view>& converted, std::uint32_t codePoint) {
    auto where = [&] {
      return "row " + std::to_string(rowNumber) + ", column " + std::to_string(sourceColumn(i));
    };
    if (lines.holds().nul && cell.find('\0') != std::string_view::npos) {
      if (!t.nulRows.any()) {
        t.firstNul = where();
        t.nulColumn = sourceColumn(i);
      }
      t.nulRows.add(rowNumber);
    }
    if (!converted) {
      if (!t.unheldRows.any()) {
        t.firstUnheld =
            where() + " holds " + (codePoint != 0 ? codePointName(codePoint) : "a character");
        t.unheldColumn = sourceColumn(i);
      }
      t.unheldRows.add(rowNumber);
      rowConverted = false;
    }
  }
};

// The label row's line: its labels checked as cells are and those too long noted; a --label
// for a column it lacks is refused.
std::string_view labelRowLine(FormPlan& plan, RowTally& t, CellCheck& check, LineMaker& lines,
                              const RowCells& cells, const SourceRow& row,
                              const FormSettings& settings) {
  t.labelCount = cells.size();
  for (std::size_t i = 0; i < kMaxFields; ++i) {
    if (!settings.labelOverrides[i].empty() && i >= t.labelCount) {
      plan.refusals.push_back("--label " + std::to_string(i + 1) + ": the label row has " +
                              plural(t.labelCount, "column") + "; label those only");
    }
  }
  auto checkLabel = [&](std::string_view cell, std::size_t i,
                        const std::optional<std::string_view>& converted, std::uint32_t codePoint) {
    check(cell, i, converted, codePoint);
    if (converted && converted->size() > kLongestLabel) {
      t.longLabels.push_back(std::to_string(i + 1) + " (" + plural(converted->size(), "character") +
                             ")");
    }
  };
  t.sameLines = t.sameLines && row.raw;
  return lines.labelLine(cells, std::min(t.labelCount, kMaxFields), settings.labelOverrides,
                         checkLabel);
}

// A row's line end: the kinds seen (CR LF, LF or CR), and whether the library still reads the
// source as it stands. Such a row's own line ends with a delimiter, a quote or a plain cell's last
// character, never with a line break, so the scanner reads it whole up to kMaxCsvLine characters.
void noteRowEnd(FormPlan& plan, RowTally& t, std::size_t textLength, std::size_t lineEnd,
                bool endsWithLineFeed, bool asLibraryReads) {
  t.asLibraryReads = t.asLibraryReads && asLibraryReads && textLength <= kMaxCsvLine;
  if (lineEnd == 2) {
    plan.crlfEnds = true;
  } else if (lineEnd == 1) {
    (endsWithLineFeed ? plan.lfEnds : plan.crEnds) = true;
  }
}

// A data row counted, blank or the last with text so far.
void countDataRow(RowTally& t, bool blank) {
  ++t.dataRows;
  if (blank) {
    ++t.blankRows;
    return;
  }
  t.lastNonBlank = t.dataRows;
  t.blankBeforeLast = t.blankRows;
}

// The widest row, of a source without labels, which gives the field count.
void noteWidth(RowTally& t, std::size_t used, std::size_t number) {
  if (used <= t.widest) return;
  t.widest = used;
  t.widestRow = number;
}

// The rows a walk of plain rows takes, planned as the row-by-row loop plans a data row of ASCII
// cells separated by commas, with no more cells than its fields and short of the scanner's cut:
// its line is its own bytes.
template <typename Line>
class PlainRowPlan final : public PlainRowSink {
 public:
  PlainRowPlan(FormPlan& plan, RowTally& t, LineMaker& lines, Line& line, bool widestCounts)
      : plan_(plan), t_(t), lines_(lines), line_(line), widestCounts_(widestCounts) {}
  void row(const PlainRow& row) override {
    noteRowEnd(plan_, t_, row.text.size(), row.lineEnd, row.endsWithLineFeed, row.asLibraryReads);
    countDataRow(t_, row.used == 0);
    if (row.used == 0) {
      line_(lines_.blankLine(), nullptr);
      return;
    }
    if (widestCounts_) noteWidth(t_, row.used, row.number);
    const OwnLine own{false, row.used, false};
    line_(row.text, &own);
  }

 private:
  FormPlan& plan_;
  RowTally& t_;
  LineMaker& lines_;
  Line& line_;
  bool widestCounts_;
};

// The cells with text of a data row beyond its fields (labelled: the labels' or the given
// fields', which are refused or dropped) and beyond the 20 a database holds (dropped). Without
// labels the field count is the widest row's, so text beyond 20 is a column too many, which the
// column check reports, not a cell beyond the labels.
void tallyCellsBeyond(RowTally& t, const RowCells& cells, std::size_t fields, bool labelled,
                      std::size_t rowNumber) {
  bool extra = false;
  for (std::size_t i = fields; labelled && i < cells.size(); ++i) {
    if (!cells[i].empty()) ++t.extraCells, extra = true;
  }
  for (std::size_t i = kMaxFields; i < std::min(fields, cells.size()); ++i) {
    if (!cells[i].empty()) ++t.droppedCells;
  }
  if (!labelled) {
    for (std::size_t i = kMaxFields; i < cells.size(); ++i) {
      if (!cells[i].empty()) ++t.droppedCells;
    }
  }
  if (extra) t.extraRows.add(rowNumber);
}

// A data row with text: its cells found where a step needs them, its width and the cells beyond
// its fields tallied, and its line made, checked and heard.
template <typename Line>
void planDataRow(RowTally& t, CellCheck& check, LineMaker& lines, SourceRow& row,
                 const RowCells& cells, const SourceForm& source, const FormSettings& settings,
                 std::size_t fields, Line& line) {
  const bool chosen = cells.chosen();
  const bool labelled = settings.labels != LabelSource::none;
  const std::size_t width = std::min(fields, kMaxFields);
  // Columns picked, cells beyond the fields and a line made of the cells need the cells.
  if (!row.cellsFound &&
      (chosen || row.size() > width || !lines.isOwnLine(cells, width, row.holds()))) {
    row.findCells(source.separator);
  }
  if (!labelled) noteWidth(t, chosen ? lastWithText(cells, cells.size()) : row.used, row.number);
  tallyCellsBeyond(t, cells, fields, labelled, row.number);

  const std::string_view written = lines.dataLine(cells, width, check);
  const bool own = written.data() == row.text.data();
  t.sameLines = t.sameLines && own;
  if (check.rowConverted) {
    if (written.size() > kMaxCsvLine) {
      t.longRows.add(row.number);
    } else if (!readWhole(written)) {
      if (!t.cutRows.any()) t.cutLength = written.size();
      t.cutRows.add(row.number);
    }
  }
  const OwnLine ownLine{row.blank, row.used, row.holds().nul};
  line(written, own && source.separator == ',' && !row.holds().quote ? &ownLine : nullptr);
}

// The refusals and warnings of the source's shape: no data, too many columns, cells beyond the
// fields, labels too long.
void refuseShape(FormPlan& plan, const RowTally& t, const FormSettings& settings) {
  const bool firstLine = settings.labels == LabelSource::firstLine;
  const bool given = settings.labels == LabelSource::given;
  if (t.lastNonBlank == 0) {
    plan.refusals.push_back(firstLine ? "it holds no data rows, only the label row; give a file "
                                        "with at least one row of data"
                                      : "it holds only blank rows; give a file with at least one "
                                        "row of data");
  }
  const std::size_t columns = firstLine ? t.labelCount : t.widest;
  if (!given && columns > kMaxFields) {
    const std::string what = firstLine ? "the label row has " + std::to_string(columns) + " columns"
                                       : "row " + std::to_string(t.widestRow) + " has " +
                                             std::to_string(columns) + " columns";
    if (settings.dropExtraColumns) {
      plan.warnings.push_back(what + "; kept the first 20 and dropped " +
                              plural(t.droppedCells, "cell") + " with text beyond them");
    } else {
      refuseAt(plan,
               what +
                   " and a database holds at most 20; pick up to 20 with --columns "
                   "(as in --columns 1,3,5-7 or --columns Name,Phone), or keep the "
                   "first 20 with --drop-extra-columns",
               firstLine ? 1 : t.widestRow);
    }
  }
  if (t.extraRows.any()) {
    const std::string beyond = firstLine ? "the label row's " + plural(t.labelCount, "column")
                                         : "the " + plural(settings.givenFieldCount, "field") +
                                               " the --label options give";
    if (settings.dropExtraCells) {
      plan.warnings.push_back(t.extraRows.rows() + ": dropped " + plural(t.extraCells, "cell") +
                              " with text beyond " + beyond);
    } else {
      refuseAt(plan,
               t.extraRows.rows() + (t.extraRows.count() == 1 ? " has" : " have") +
                   " cells with text beyond " + beyond +
                   "; label those columns, pick columns with --columns, or drop the "
                   "extra cells with --drop-extra-cells",
               t.extraRows.first());
    }
  }
  if (!t.longLabels.empty()) {
    std::string list;
    for (const std::string& label : t.longLabels) list += (list.empty() ? "" : ", ") + label;
    plan.refusals.push_back("label" + std::string(t.longLabels.size() == 1 ? " " : "s ") + list +
                            " longer than the 25 characters a label holds; give a shorter one "
                            "with --label N=TEXT");
  }
}

// The refusals of texts the library cannot take as they are: NULs, characters the device's set
// cannot hold, lines too long, lines a line break would cut.
void refuseTexts(FormPlan& plan, const RowTally& t, const SourceForm& source) {
  if (t.nulRows.any()) {
    refuseAt(plan,
             t.firstNul + " holds a NUL character, which would end the cell there" +
                 (t.nulRows.count() > 1 ? " (" + t.nulRows.rows() + " hold one)" : "") +
                 "; remove them",
             t.nulRows.first(), t.nulColumn);
  }
  if (t.unheldRows.any()) {
    refuseAt(plan,
             t.firstUnheld +
                 (t.unheldRows.count() > 1 ? " (" + t.unheldRows.rows() + " hold such characters)"
                                           : "") +
                 ", " + held(source.device->name),
             t.unheldRows.first(), t.unheldColumn);
  }
  if (t.longRows.any()) {
    refuseAt(plan,
             t.longRows.rows() + " would make lines longer than the " + withCommas(kMaxCsvLine) +
                 " characters the library reads; shorten their cells, or pick fewer "
                 "columns with --columns",
             t.longRows.first());
  }
  if (t.cutRows.any()) {
    refuseAt(
        plan,
        t.cutRows.rows() + (t.cutRows.count() == 1 ? " would make a line" : " would make lines") +
            " of " + withCommas(t.cutLength) +
            " characters ending in a line break, which the library would take for the line's end "
            "and drop; shorten their cells, or pick fewer columns with --columns",
        t.cutRows.first());
  }
}

// The plan's counts, its last warning and whether the library may read the file itself.
void settlePlan(FormPlan& plan, const RowTally& t, const SourceForm& source,
                const FormSettings& settings, std::size_t substituted) {
  const bool chosen = settings.columns.has_value();
  const bool firstLine = settings.labels == LabelSource::firstLine;
  const bool given = settings.labels == LabelSource::given;
  const std::size_t columns = firstLine ? t.labelCount : t.widest;
  plan.rows = t.lastNonBlank;
  plan.records = t.lastNonBlank - (settings.skipBlank ? t.blankBeforeLast : 0);
  if (plan.records > kMostRecords && !settings.split) {
    plan.refusals.push_back("it gives " + withCommas(plan.records) +
                            " records and a database holds at most " + withCommas(kMostRecords) +
                            "; write them into several databases with --split");
  }
  if (substituted > 0 && plan.refusals.empty()) {
    plan.warnings.push_back("stored " + plural(substituted, "character") + " that " +
                            source.device->name + " cannot hold as \"?\"");
  }
  plan.width = firstLine ? std::min(t.labelCount, kMaxFields)
               : given   ? settings.givenFieldCount
                         : std::min(t.widest, kMaxFields);
  plan.sameLines = t.sameLines;
  plan.lineFeedRows = t.sameLines && t.rawRows && plan.lfEnds && !plan.crlfEnds && !plan.crEnds;
  plan.direct = plan.refusals.empty() && t.asLibraryReads && source.unconverted &&
                !source.hadByteOrderMark && source.separator == ',' && !chosen &&
                !(firstLine && anyOverride(settings)) && columns <= kMaxFields;
}

}  // namespace form_detail

using namespace form_detail;

FormPlan planForm(const SourceForm& source, const FormSettings& settings, const LineSink& onLine) {
  FormPlan plan;
  FormText text(source);
  if (text.empty()) {
    plan.refusals.push_back("it is empty; give a file with at least one row of data");
    return plan;
  }
  const bool chosen = settings.columns.has_value();
  if (chosen) {
    auto columns = columnsOf(text.get(), source, settings);
    if (auto* error = std::get_if<std::string>(&columns)) {
      plan.refusals.push_back(std::move(*error));
      return plan;
    }
    plan.columns = std::move(std::get<std::vector<std::size_t>>(columns));
  }
  const bool firstLine = settings.labels == LabelSource::firstLine;
  const bool given = settings.labels == LabelSource::given;

  LineMaker lines(source, settings.substitute);
  RowTally t;
  CellCheck check{t, lines, plan, chosen};
  auto line = [&](std::string_view text, const OwnLine* own = nullptr) {
    if (onLine) onLine(text, own);
  };
  auto fieldsOf = [&] {
    return firstLine ? t.labelCount : given ? settings.givenFieldCount : kMaxFields;
  };

  DialectReader reader(text.get(), source.separator, kLongestRow, source.quotes);
  SourceRow row;
  // Most rows are taken by a walk of plain rows, after the label row; the others come
  // counted but without their cells, which only some steps need.
  PlainRowPlan plain(plan, t, lines, line, !firstLine && !given);
  const bool plainWalk = !chosen && source.separator == ',';
  bool labelsTaken = !firstLine;
  for (;;) {
    if (plainWalk && labelsTaken) {
      reader.takePlainRows(std::min(fieldsOf(), kMaxFields), kMaxCsvLine - 3, plain);
    }
    if (!reader.nextLine(row)) break;
    check.rowNumber = row.number;
    check.rowConverted = true;
    noteRowEnd(plan, t, row.length - row.lineEnd, row.lineEnd, row.endsWithLineFeed,
               row.asLibraryReads);
    const RowCells cells(row, plan.columns, chosen);
    if (firstLine && row.number == 1) {
      if (!row.cellsFound) row.findCells(source.separator);
      line(labelRowLine(plan, t, check, lines, cells, row, settings));
      labelsTaken = true;
      continue;
    }
    countDataRow(t, row.blank);
    t.rawRows = t.rawRows && row.raw && !row.holds().quote;
    if (row.blank) {
      line(lines.blankLine());
      continue;
    }
    planDataRow(t, check, lines, row, cells, source, settings, fieldsOf(), line);
  }
  if (const auto& error = reader.error()) {
    refuseAt(plan, readError(*error), error->row, error->column);
    return plan;
  }

  refuseShape(plan, t, settings);
  refuseTexts(plan, t, source);
  settlePlan(plan, t, source, settings, lines.substituted());
  return plan;
}

FormLines::FormLines(const SourceForm& source, const FormSettings& settings, const FormPlan& plan,
                     std::function<bool()> trouble, Progress progress)
    : source_(source),
      settings_(settings),
      plan_(plan),
      trouble_(std::move(trouble)),
      progress_(std::move(progress)),
      text_(std::make_unique<FormText>(source)),
      lines_(std::make_unique<LineMaker>(source, settings.substitute)) {
  reader_.emplace(text_->get(), source.separator, kLongestRow, source.quotes);
}

FormLines::~FormLines() = default;

bool FormLines::restart() {
  reader_.emplace(text_->get(), source_.separator, kLongestRow, source_.quotes);
  rows_ = 0;
  rowsRead_ = 0;
  secondPass_ = true;
  return true;
}

bool FormLines::countRow() {
  ++rows_;
  if (secondPass_ && progress_ && (rows_ % kProgressStep == 0 || rows_ == plan_.rows) &&
      !progress_(rows_, plan_.rows)) {
    cancelled_ = true;
    return false;
  }
  return true;
}

std::optional<std::string_view> FormLines::nextText(std::span<char>) {
  if (cancelled_) return std::nullopt;
  // Where every data row's line is its own text, a row after the labels needs no cells.
  const bool lineOnly =
      plan_.sameLines && !(settings_.labels == LabelSource::firstLine && rowsRead_ == 0);
  // Most such rows are taken straight from the reader's piece: the plan found their cells, so
  // only their ends are looked for.
  if (lineOnly && rows_ < plan_.rows) {
    const std::optional<PlainText> row = plan_.lineFeedRows ? reader_->takeLineFeedRow(kMaxCsvLine)
                                                            : reader_->takePlainText(kMaxCsvLine);
    if (row) {
      ++rowsRead_;
      if (!countRow()) return std::nullopt;
      return row->blank ? lines_->blankLine() : row->text;
    }
  }
  ++rowsRead_;
  if (rows_ >= plan_.rows || !(lineOnly ? reader_->nextText(row_) : reader_->next(row_))) {
    // The rest is read too, so that this pass is compared whole with the first.
    while (!text_->get().next().empty()) {
    }
    return std::nullopt;
  }
  const RowCells picked(row_, plan_.columns, settings_.columns.has_value());
  if (settings_.labels == LabelSource::firstLine && row_.number == 1) {
    return lines_->labelLine(picked, plan_.width, settings_.labelOverrides, ignoreCell);
  }
  if (!countRow()) return std::nullopt;
  if (row_.blank) return lines_->blankLine();
  if (!row_.cellsFound) return std::string_view(row_.text);
  return lines_->dataLine(picked, plan_.width, ignoreCell);
}

}  // namespace quillet::text
