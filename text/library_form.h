#ifndef QUILLET_TEXT_LIBRARY_FORM_H
#define QUILLET_TEXT_LIBRARY_FORM_H

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/quillet.h"
#include "convert/line_source.h"
#include "platform/character_set.h"
#include "platform/file.h"
#include "text/dialect_reader.h"
#include "text/text_source.h"

namespace quillet::text {

// Where the database's labels come from, as the library decides it from the request.
enum class LabelSource { firstLine, given, none };

// A source as the dialect reader takes it: its text held whole, or read from a stream each
// time it is walked.
struct SourceForm {
  std::string_view text;         // the text, when stream is null
  TextSource* stream = nullptr;  // the text, read from its start for each walk
  char separator = ',';
  const platform::CharacterSet* textSet = nullptr;  // the set text is in
  const platform::CharacterSet* device = nullptr;   // the set the database is written in
  bool unconverted = false;                         // text is the source's own bytes
  bool hadByteOrderMark = false;                    // the source began with one (not part of text)
  bool quotes = true;  // a cell that starts with a double quote is quoted; else quotes are text
};

// What the command line asks of the conversion.
struct FormSettings {
  LabelSource labels = LabelSource::none;
  std::size_t givenFieldCount = 0;  // given: the field count the labels fix
  // First line: labels given on the command line (in the device's set), empty where none is;
  // each replaces the label row's cell of its field.
  std::array<std::string, QLT_MAX_FIELDS> labelOverrides;
  std::optional<std::string> columns;  // a --columns list, in the text's set
  bool dropExtraColumns = false;
  bool dropExtraCells = false;
  bool skipBlank = false;
  bool substitute = false;
  bool split = false;  // more records than a database holds are written into several
};

// What a conversion of the source would make, found by reading it once (twice with --columns).
struct FormPlan {
  std::vector<std::string> refusals;  // each "what is wrong; what to do"; none when it may go on
  // Where the first refusal points: its row (from 1) and column (from 1), 0 where it names none.
  std::size_t refusalRow = 0, refusalColumn = 0;
  std::vector<std::string> warnings;  // what the options allowed to be dropped or changed
  // The source is already as the library reads it and nothing needs changing: it is converted
  // as it is, without a copy.
  bool direct = false;
  std::vector<std::size_t> columns;  // the source's columns written, in order, counted from 0
  std::size_t width = 0;             // cells written per row at most
  std::size_t records = 0;           // the records the database will hold
  std::size_t rows = 0;              // data rows up to the last that is not blank: the rows written
  // Every line onLine heard is its row's own bytes, separators included (no quotes, nothing
  // converted or cut): for a direct source, the very lines the library reads, or lines it reads
  // as it reads those (a blank row).
  bool sameLines = false;
  // The kinds of line end the rows used: CR LF, LF alone, CR alone.
  bool crlfEnds = false, lfEnds = false, crEnds = false;
  // With sameLines: every data row is its bytes as they stand, without a quote, and every line
  // end is a line feed alone, so that a later pass finds each row's line by its line feed alone.
  bool lineFeedRows = false;
};

// A line that is a row's own bytes: whether the row is blank, its cells up to the last with
// text, and whether it holds a NUL.
struct OwnLine {
  bool blank = false;
  std::size_t used = 0;
  bool nul = false;
};

// Reads the source and decides: refusals for anything the library would drop, cut or split
// (more than 20 columns, cells beyond the field count, lines too long for it, labels longer than
// a label holds, NUL characters, characters the device's set cannot hold, too many records, no
// data at all), refusals for what cannot be read (a row longer than kLongestRow among them),
// warnings for what the settings allow.
// onLine, when set, hears the line the library would read for every row, in order: the label
// row's, and each data row's (a blank row's empty), as FormLines gives them when nothing is
// refused; with a line that is a data row's own bytes without a quote, separated by commas, it
// hears what that row's cells give too, else nullptr.
using LineSink = std::function<void(std::string_view line, const OwnLine* own)>;
FormPlan planForm(const SourceForm& source, const FormSettings& settings,
                  const LineSink& onLine = {});

// The source's rows as the lines the library reads (CR LF, commas, double quotes, the device's
// set), as the plan says: the label row and the data rows up to the last that is not blank,
// each made as it is read, so that no copy of the source is written. The rest of the text is
// read too once the last line is given, so that every pass reads the source whole.
class FormText;
namespace form_detail {
class LineMaker;
}
class FormLines : public convert::LineSource {
 public:
  // trouble tells whether the text's reading went wrong (a failed read, bytes that are no
  // text, a source that changed); progress, when set, hears of every kProgressStep rows of the
  // second pass and of its last, and cancels the conversion by giving false.
  using Progress = std::function<bool(std::size_t done, std::size_t total)>;
  static constexpr std::size_t kProgressStep = 4096;
  FormLines(const SourceForm& source, const FormSettings& settings, const FormPlan& plan,
            std::function<bool()> trouble, Progress progress = {});
  ~FormLines() override;

  std::optional<std::string_view> nextText(std::span<char> buffer) override;
  bool restart() override;
  bool failed() const override { return cancelled_ || trouble_(); }
  bool cancelled() const { return cancelled_; }

 private:
  // Counts a data row given, and tells progress of it; false when progress cancels.
  bool countRow();

  const SourceForm& source_;
  const FormSettings& settings_;
  const FormPlan& plan_;
  std::function<bool()> trouble_;
  Progress progress_;
  std::unique_ptr<FormText> text_;
  std::optional<DialectReader> reader_;
  SourceRow row_;
  std::unique_ptr<form_detail::LineMaker> lines_;
  std::size_t rows_ = 0;      // data rows given in this pass
  std::size_t rowsRead_ = 0;  // rows asked of the reader in this pass, the label row's too
  bool secondPass_ = false;
  bool cancelled_ = false;
};

}  // namespace quillet::text

#endif
