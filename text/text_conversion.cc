#include "text/text_conversion.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>
#include <variant>

#include "api/conversion_record.h"
#include "api/job.h"
#include "api/qlt.h"
#include "convert/file_lines.h"
#include "convert/first_pass.h"
#include "convert/options/label_mode.h"
#include "convert/options/output_name.h"
#include "convert/run_conversion.h"
#include "convert/scan/line_tally.h"
#include "convert/scan/read_line.h"
#include "format/byte_order.h"
#include "platform/buffered_file.h"
#include "platform/path_check.h"
#include "text/ascii_watch.h"
#include "text/byte_source.h"
#include "text/decoded_text.h"
#include "text/dialect_reader.h"
#include "text/escaped_text.h"
#include "text/failure_words.h"
#include "text/file_names.h"
#include "text/library_form.h"
#include "text/password_file.h"
#include "text/separator_line.h"
#include "text/source_text.h"
#include "text/split_parts.h"
#include "text/steady_bytes.h"

namespace quillet::text {
namespace {

// A source larger than this cannot give a database the library writes; it is not read.
constexpr std::uintmax_t kLargestSource = std::uintmax_t{1} << 31;

// The creator and type of every database written here, as the library's own jobs give them.
constexpr const char* kCreator = "Qlt1";

// One conversion under way: the request, the report it fills, and the texts it settled.
struct Conversion {
  Conversion(const TextRequest& r, TextReport& out, const platform::CharacterSet& set)
      : request(r), report(out), texts(set) {}
  const TextRequest& request;
  TextReport& report;
  const platform::CharacterSet& texts;
  const platform::CharacterSet* device = nullptr;
  const platform::CharacterSet* encoding = nullptr;
  std::optional<char> separator;
  ConversionSettings settings;
  std::string sourceFile;      // the library's name for the source
  std::string libraryWritten;  // the library's name for the database

  std::string shown(std::string_view text) const { return escaped(text, texts); }
  Outcome refuse(std::string message) {
    report.refusals.push_back(std::move(message));
    report.outcome = Outcome::refused;
    return Outcome::refused;
  }
  // refuse, for the steps that give whether the conversion may go on.
  bool stop(std::string message) {
    refuse(std::move(message));
    return false;
  }
  Outcome fail(std::string message, Outcome outcome = Outcome::failed) {
    report.refusals.push_back(std::move(message));
    report.outcome = outcome;
    return outcome;
  }
  Outcome sourceChanged() {
    return fail(shown(request.arguments.source) +
                    ": it changed while it was read; convert it again when nothing writes to it",
                Outcome::changed);
  }
};

std::optional<char> separatorOf(const std::string& text) {
  if (text == "tab" || text == "TAB" || text == "Tab" || text == "\\t" || text == "\t") return '\t';
  if (text.size() != 1) return std::nullopt;
  const char c = text[0];
  if (c == '"' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) < 0x20 ||
      static_cast<unsigned char>(c) >= 0x7F) {
    return std::nullopt;
  }
  return c;
}

const platform::CharacterSet* characterSet(Conversion& c, const std::string& name,
                                           const char* option) {
  const platform::CharacterSet* set = platform::findCharacterSet(name);
  if (set == nullptr) {
    c.refuse(std::string(option) + " " + c.shown(name) +
             ": no character set of that name; give one of " + platform::characterSetNames());
  }
  return set;
}

// Options that change how the source is read, which raw leaves to the library.
bool readsSource(const TextRequest& r) {
  return r.separator || r.encoding || r.columns || r.dropExtraColumns || r.dropExtraCells ||
         r.quoteNone || r.check || r.split;
}

// The sets and the separator, checked before anything is opened.
bool settleSets(Conversion& c) {
  const TextRequest& r = c.request;
  c.device = characterSet(c, r.deviceEncoding, "--device-encoding");
  if (c.device == nullptr) return false;
  if (!c.device->asciiTransparent) {
    return c.stop("--device-encoding " + c.shown(r.deviceEncoding) +
                  ": a database cannot be written in " + c.device->name +
                  "; give a set whose ASCII characters are single bytes");
  }
  if (r.encoding) {
    c.encoding = characterSet(c, *r.encoding, "--encoding");
    if (c.encoding == nullptr) return false;
  }
  if (r.separator) {
    c.separator = separatorOf(*r.separator);
    if (!c.separator) {
      return c.stop(
          "--separator " + c.shown(*r.separator) +
          ": give one printable ASCII character other than a double quote (such as , ; or "
          "|), or tab");
    }
  }
  if (r.raw && readsSource(r)) {
    return c.stop(
        "--raw passes the source to the library as it is; leave out --separator, --encoding, "
        "--columns, --drop-extra-columns, --drop-extra-cells, --quote, --check and --split");
  }
  const FieldTexts& labels = r.arguments.labels;
  const bool labelsGiven = std::any_of(labels.begin(), labels.end(),
                                       [](const auto& label) { return label.has_value(); });
  if (r.raw && r.arguments.firstLineLabels && labelsGiven) {
    return c.stop(
        "--raw with --first-line-labels takes the labels from the first line only; leave out "
        "--label or --raw");
  }
  return true;
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

// The file of path's name (without its folders) inside folder.
std::string insideFolder(const std::string& folder, const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder + (ends ? "" : "/") + name;
}

// The source's and the output's names, the password and every text for the library, settled.
bool settleFiles(Conversion& c) {
  ConvertArguments a = c.request.arguments;
  const LibraryName source = libraryName(a.source, platform::FileUse::kRead, c.texts);
  if (source.refused()) return c.stop(source.refusal);
  c.sourceFile = source.path;
  if (c.request.passwordFile) {
    const LibraryName file =
        libraryName(*c.request.passwordFile, platform::FileUse::kRead, c.texts);
    if (file.refused()) return c.stop("--password-file " + file.refusal);
    PasswordLine password = readPasswordFile(file.path);
    if (!password.error.empty()) return c.stop(password.error);
    a.password = std::move(password.text);
  }
  // An output naming an existing folder puts the database inside it, under the source's name.
  if (a.output) {
    const LibraryName given = libraryName(*a.output, platform::FileUse::kRead, c.texts);
    if (!given.refused() && isFolder(given.path)) a.output = insideFolder(*a.output, a.source);
  }
  const TextSets sets{&c.texts, c.device, c.request.substitute};
  auto made = conversionSettings(a, sets);
  if (auto* problem = std::get_if<std::string>(&made)) return c.stop(*problem);
  c.settings = std::move(std::get<ConversionSettings>(made));
  ConversionOptions& options = c.settings.options;
  if (options.databaseName[0] == '\0') {
    return c.stop(c.shown(a.source) +
                  ": its file name gives no database name; give one with --name");
  }
  c.report.written = convert::outputName(c.settings.outputPath);
  const LibraryName output =
      libraryName(c.settings.outputPath, platform::FileUse::kWrite, c.texts, c.report.written);
  if (output.refused()) return c.stop(output.refusal + (a.output ? "" : ", with -o"));
  if (output.path.size() >= sizeof options.outputPath) {
    return c.stop("the output path is too long for the library; name a shorter one with -o");
  }
  std::memset(options.outputPath, 0, sizeof options.outputPath);
  std::memcpy(options.outputPath, output.path.data(), output.path.size());
  // Nothing is queued here: a caller queues the database once it is written.
  options.installAfter = 0;
  c.libraryWritten = convert::outputName(output.path);
  if (isFolder(c.libraryWritten)) {
    return c.stop(c.shown(c.report.written) + ": it is a folder; name the database file with -o");
  }
  if (sameFile(c.libraryWritten, c.sourceFile)) {
    return c.stop("the database would replace the source file " + c.shown(a.source) +
                  "; name another output file with -o");
  }
  const std::filesystem::path folder = std::filesystem::path(c.libraryWritten).parent_path();
  if (!folder.empty() && !isFolder(folder.string())) {
    const std::size_t cut = c.report.written.find_last_of("\\/");
    return c.stop(c.shown(c.report.written) + ": there is no folder " +
                  c.shown(c.report.written.substr(0, cut)) +
                  "; create it first, or name another output with -o");
  }
  std::error_code error;
  if (c.request.noClobber && std::filesystem::exists(c.libraryWritten, error)) {
    return c.stop(c.shown(c.report.written) +
                  ": it exists already and --no-clobber keeps it; name another output with -o, "
                  "or leave out --no-clobber to replace it");
  }
  return true;
}

// What keeps the source from being read, or nothing when it can be.
std::string sourceProblem(const std::string& path) {
  switch (platform::pathKind(path.c_str())) {
    case platform::PathKind::missing:
      return "there is no such file; check the name";
    case platform::PathKind::folder:
      return "it is a folder; give the text file to convert";
    case platform::PathKind::other:
      return "it is no regular file (a device, pipe or socket); save the text as a file first";
    case platform::PathKind::regular:
      break;
  }
  std::error_code error;
  if (std::filesystem::file_size(path, error) > kLargestSource) {
    return "it is larger than 2 GiB, more than any database holds; split it into smaller files";
  }
  // The system's reason, such as a permission denied, while it can still be told.
  if (const std::optional<std::string> failure = platform::readFailure(path.c_str())) {
    return "it cannot be read (" + *failure + "); check that it may be read";
  }
  return {};
}

// The job the conversion runs with: the library's creator, the type data the settings give.
std::unique_ptr<api::ConversionJob> jobFor(const ConversionSettings& settings) {
  auto job = std::make_unique<api::ConversionJob>();
  std::memcpy(job->creator, kCreator, 4);
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    if (!settings.typeData[i]) continue;
    const std::string& data = *settings.typeData[i];
    std::memcpy(job->typeData[i], data.data(),
                std::min(data.size(), std::size_t{QLT_TYPE_DATA_MAX}));
  }
  return job;
}

// The library's own conversion of lines, with what it gives said in the report; with a shape
// settled already, only its second pass reads them.
std::int32_t runLines(Conversion& c, convert::LineSource& lines,
                      const std::optional<convert::SourceShape>& settled = std::nullopt) {
  if (!format::probeByteOrder()) return QLT_CONV_BYTE_ORDER;
  const std::unique_ptr<api::ConversionJob> job = jobFor(c.settings);
  const convert::ConversionRequest request = api::conversionRequest(c.settings.options, *job);
  convert::SourceShape shape = settled.value_or(convert::SourceShape{});
  const std::int32_t status =
      settled ? convert::convertShapedLines(c.libraryWritten, request, lines, shape).status
              : convert::convertLines(c.libraryWritten, request, lines, shape).status;
  if (status == 0) {
    c.report.fields = shape.fieldCount;
    c.report.records = static_cast<std::size_t>(shape.rowCount);
  }
  return status;
}

Outcome libraryFailure(Conversion& c, std::int32_t status) {
  c.report.libraryCode = status;
  const std::string message = "cannot convert " + c.shown(c.request.arguments.source) + " into " +
                              c.shown(c.report.written) + ": " + conversionFailure(status);
  // The library refusing the input is the input's fault; anything else is the system's.
  if (status == QLT_CONV_TOO_MANY_RECORDS || status == QLT_CONV_TOO_MANY_FIELDS) {
    return c.refuse(message);
  }
  return c.fail(message);
}

// A source in the library's form, read by the library's own rules from the file itself.
Outcome convertFile(Conversion& c, platform::File file,
                    const std::optional<platform::FileStatus>& seen,
                    const std::optional<convert::SourceShape>& settled = std::nullopt) {
  platform::BufferedReader reader(std::move(file));
  if (!reader.isOpen()) return libraryFailure(c, QLT_CONV_SOURCE);
  convert::FileLines lines(reader);
  const std::int32_t status = runLines(c, lines, settled);
  // Changed since it was checked, the library may have read what the checks never saw. A
  // database it wrote is whole and has replaced any earlier one, so it is kept (removing it
  // would not bring that one back), but the outcome says not to trust it.
  if (seen && !stillAsSeen(c.sourceFile.c_str(), *seen)) {
    if (status != 0) return c.sourceChanged();
    return c.fail(c.shown(c.request.arguments.source) + ": it changed while it was read; " +
                      c.shown(c.report.written) +
                      " was written but may not hold it as it was checked; convert it again "
                      "when nothing writes to it",
                  Outcome::changed);
  }
  return status == 0 ? Outcome::done : libraryFailure(c, status);
}

Outcome convertRaw(Conversion& c) {
  if (isFolder(c.sourceFile)) {
    return c.refuse(c.shown(c.request.arguments.source) + ": it is a folder; give the text file");
  }
  if (std::string problem = sourceProblem(c.sourceFile); !problem.empty()) {
    return c.refuse(c.shown(c.request.arguments.source) + ": " + problem);
  }
  platform::File file = platform::File::openRead(c.sourceFile.c_str());
  if (!file.isOpen()) return libraryFailure(c, QLT_CONV_SOURCE);
  return convertFile(c, std::move(file), std::nullopt);
}

}  // namespace

namespace {

// A command-line text in the set of the source's text, so that labels compare as bytes; as it
// is when it cannot be converted (it then names no label).
std::string inSet(const std::string& text, const platform::CharacterSet& from,
                  const platform::CharacterSet& set) {
  if (&from == &set) return text;
  const platform::Converted utf8 = platform::decodeToUtf8(from, text);
  if (!utf8.complete()) return text;
  if (&set == &platform::utf8Set()) return utf8.bytes;
  const platform::Converted converted = platform::encodeFromUtf8(set, utf8.bytes, false);
  return converted.complete() ? converted.bytes : text;
}

// The tally of a line that is a row's own bytes, separated by commas, without a quote: its
// used fields are the row's cells up to its last with text.
convert::LineTally tallyOf(const OwnLine& row) {
  convert::LineTally tally;
  tally.blank = row.blank;
  tally.quoted = false;
  tally.usedFields = row.blank ? 0 : row.used;
  return tally;
}

// The first pass's reckoning of the lines the plan makes, so that the conversion reads the
// source only once more. A line the library could not take (longer than it reads, or with a
// NUL) spoils it; the plan refuses every such line.
class LineShape {
 public:
  explicit LineShape(const convert::ConversionRequest& request)
      : buffers_(new (std::nothrow) char[2 * convert::kLineBufferSize]),
        scan_(request, convert::labelModeOf(request), {buffers_.get(), convert::kLineBufferSize},
              {buffers_.get() + convert::kLineBufferSize, convert::kLineBufferSize}) {
    spoiled_ = buffers_ == nullptr;
  }
  // own, when given, is the row whose bytes the line is, without a quote: its cells give the
  // tally without another scan of the line.
  void add(std::string_view line, const OwnLine* own) {
    if (spoiled_) return;
    // A row's own line whose used cells cannot widen the shape counts only as blank or not,
    // as the first pass counts most lines (ShapeScan::addRow); the plan refuses a longer line.
    if (own != nullptr && !own->nul && line.size() <= convert::kMaxLineLength &&
        (own->blank ? 0 : own->used) < scan_.rowLineLimit()) {
      scan_.addRow(own->blank);
      return;
    }
    const bool nul = own != nullptr ? own->nul : line.find('\0') != std::string_view::npos;
    if (line.size() > convert::kMaxLineLength || nul ||
        scan_.add(convert::TalliedLine{
            line, own != nullptr ? tallyOf(*own) : convert::tallyLine(line), std::nullopt}) != 0) {
      spoiled_ = true;
    }
  }
  bool spoiled() const { return spoiled_; }
  convert::SourceShape finish() const { return scan_.finish(); }

 private:
  std::unique_ptr<char[]> buffers_;
  convert::ShapeScan scan_;
  bool spoiled_ = false;
};

// What the request asks of the source's form, but for the columns.
FormSettings formSettings(const Conversion& c) {
  const ConversionSettings& settings = c.settings;
  FormSettings form;
  form.labels = settings.labels;
  form.givenFieldCount = settings.givenFieldCount;
  if (settings.labels == LabelSource::firstLine) {
    for (int i = 0; i < QLT_MAX_FIELDS; ++i)
      form.labelOverrides[i] = settings.options.fieldLabels[i];
  }
  form.dropExtraColumns = c.request.dropExtraColumns;
  form.dropExtraCells = c.request.dropExtraCells;
  form.skipBlank = c.request.arguments.skipBlank;
  form.substitute = c.request.substitute;
  form.split = c.request.split;
  return form;
}

void reportShape(TextReport& report, const FormPlan& plan) {
  const int kinds = plan.crlfEnds + plan.lfEnds + plan.crEnds;
  report.lineEnds = kinds > 1       ? LineEnds::mixed
                    : plan.crlfEnds ? LineEnds::crlf
                    : plan.lfEnds   ? LineEnds::lf
                    : plan.crEnds   ? LineEnds::cr
                                    : LineEnds::none;
  report.rows = plan.rows;
}

// The rows of the library's line, as it would store them, in UTF-8.
std::vector<std::string> storedCells(const Conversion& c, std::string_view line) {
  MemoryText text(line);
  DialectReader reader(text, ',');
  SourceRow row;
  std::vector<std::string> cells;
  if (!reader.next(row)) return cells;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string_view cell = row.cell(i);
    if (c.device == &platform::utf8Set()) {
      cells.emplace_back(cell);
      continue;
    }
    const platform::Converted utf8 = platform::decodeToUtf8(*c.device, cell);
    cells.push_back(utf8.complete() ? utf8.bytes : escaped(cell, *c.device));
  }
  return cells;
}

// What a conversion would decide and make, said without writing: the shape the library would
// find and the first rows as it would store them.
template <typename ReadProblem>
Outcome checkOnly(Conversion& c, const SourceForm& source, const FormSettings& form,
                  const FormPlan& plan, const LineShape& shape, const ReadProblem& readProblem) {
  if (!shape.spoiled()) {
    const convert::SourceShape found = shape.finish();
    c.report.fields = found.fieldCount;
    c.report.records = static_cast<std::size_t>(found.rowCount);
  } else {
    c.report.fields = plan.width;
    c.report.records = plan.records;
  }
  if (!c.request.preview) return Outcome::done;
  FormLines lines(source, form, plan, [] { return false; });
  std::string buffer(convert::kLineBufferSize, '\0');
  std::size_t row = form.labels == LabelSource::firstLine ? 0 : 1;
  for (; row <= c.request.previewRows; ++row) {
    const std::optional<std::string_view> line = lines.nextText(buffer);
    if (!line) break;
    c.request.preview(row, storedCells(c, *line));
  }
  if (const auto outcome = readProblem()) return *outcome;
  return Outcome::done;
}

// The databases of a source of more records than one holds, as the plan says: each part's file
// and name numbered, every file checked before any is written, then each written in turn from
// its own reading of the source. A part that fails stops the rest; the parts before it stay.
template <typename ReadProblem>
Outcome convertParts(Conversion& c, const SourceForm& source, const FormSettings& form,
                     const FormPlan& plan, const std::function<bool()>& trouble,
                     const ReadProblem& readProblem) {
  const std::size_t parts = (plan.records + QLT_MAX_RECORDS - 1) / QLT_MAX_RECORDS;
  const std::string shownBase = c.report.written;
  const std::string libraryBase = c.libraryWritten;
  std::error_code error;
  for (std::size_t part = 1; part <= parts; ++part) {
    const std::string shown = c.shown(partPath(shownBase, part));
    const std::string file = partPath(libraryBase, part);
    if (isFolder(file)) return c.refuse(shown + ": it is a folder; name the database file with -o");
    if (sameFile(file, c.sourceFile)) {
      return c.refuse("the database would replace the source file " +
                      c.shown(c.request.arguments.source) + "; name another output file with -o");
    }
    if (c.request.noClobber && std::filesystem::exists(file, error)) {
      return c.refuse(shown +
                      ": it exists already and --no-clobber keeps it; name another output with "
                      "-o, or leave out --no-clobber to replace it");
    }
    if (file.size() >= sizeof c.settings.options.outputPath) {
      return c.refuse("the output path is too long for the library; name a shorter one with -o");
    }
  }
  c.report.parts = parts;
  c.report.lastWritten = partPath(shownBase, parts);
  c.report.written = partPath(shownBase, 1);
  if (c.request.check) return Outcome::done;
  const std::string baseName = c.settings.options.databaseName;
  const bool utf8 = c.device == &platform::utf8Set();
  std::size_t records = 0;
  for (std::size_t part = 1; part <= parts; ++part) {
    ConversionOptions& options = c.settings.options;
    const std::string name = partDatabaseName(baseName, part, utf8);
    std::memset(options.databaseName, 0, sizeof options.databaseName);
    std::memcpy(options.databaseName, name.data(), name.size());
    c.libraryWritten = partPath(libraryBase, part);
    std::memset(options.outputPath, 0, sizeof options.outputPath);
    std::memcpy(options.outputPath, c.libraryWritten.data(), c.libraryWritten.size());
    c.report.written = partPath(shownBase, part);
    FormLines all(source, form, plan, trouble);
    PartLines lines(all, form.labels == LabelSource::firstLine, form.skipBlank,
                    (part - 1) * QLT_MAX_RECORDS, QLT_MAX_RECORDS);
    const std::int32_t status = runLines(c, lines);
    if (const auto outcome = readProblem()) return *outcome;
    if (status != 0) return libraryFailure(c, status);
    records += c.report.records;
  }
  c.report.records = records;
  c.report.written = partPath(shownBase, 1);
  return Outcome::done;
}

// What the source's coding is, and how it came to be, for the report.
void reportCoding(Conversion& c, const SourceCoding& coding) {
  c.report.sourceSet = coding.source;
  c.report.sourceSetOrigin = c.encoding              ? Origin::given
                             : coding.markLength > 0 ? Origin::marked
                             : coding.assumed        ? Origin::assumed
                                                     : Origin::found;
}

// What the form's plan needs of the source's coding.
void takeCoding(SourceForm& source, const SourceCoding& coding,
                const platform::CharacterSet* device) {
  source.textSet = coding.textSet;
  source.device = device;
  source.unconverted = coding.unconverted;
  source.hadByteOrderMark = coding.markLength > 0;
}

// The plan's shape, refusals and warnings in the report; false when it refuses the source.
bool reportPlan(Conversion& c, const FormPlan& plan) {
  const std::string& path = c.request.arguments.source;
  reportShape(c.report, plan);
  for (const std::string& refusal : plan.refusals) c.refuse(c.shown(path) + ": " + refusal);
  if (!plan.refusals.empty()) {
    c.report.row = plan.refusalRow;
    c.report.column = plan.refusalColumn;
    return false;
  }
  for (const std::string& warning : plan.warnings) {
    c.report.warnings.push_back(c.shown(path) + ": warning: " + warning);
  }
  return true;
}

// The source, planned and checked, converted as the request asks: checked only, split into
// parts, read by the library itself when it is already in the library's form, or given to the
// library as the plan's lines.
template <typename ReadProblem>
Outcome convertPlanned(Conversion& c, FileBytes& file, SteadyBytes& bytes, DecodedText& decoded,
                       const SourceForm& source, const FormSettings& form, const FormPlan& plan,
                       LineShape& shape, const ReadProblem& readProblem) {
  if (c.request.split && plan.records > QLT_MAX_RECORDS) {
    if (c.request.check) {
      const Outcome checked = checkOnly(c, source, form, plan, shape, readProblem);
      if (checked != Outcome::done) return checked;
      c.report.records = plan.records;
    }
    return convertParts(
        c, source, form, plan, [&] { return bytes.changed() || decoded.problem().has_value(); },
        readProblem);
  }
  if (c.request.check) {
    c.report.parts = 1;
    return checkOnly(c, source, form, plan, shape, readProblem);
  }
  // Already as the library reads it: the library reads the file itself, at its own speed, and
  // the file must still be the one checked when it is done. Its first pass runs too unless the
  // plan's lines were the file's own: made lines may leave out what gives no text but still
  // counts as a field to the library, such as a quoted empty cell at a line's end.
  if (plan.direct && bytes.firstStatus()) {
    platform::File same = file.release();
    if (!same.seek(0)) return libraryFailure(c, QLT_CONV_SOURCE);
    // Where the plan's lines were the file's own, their shape is the library's.
    if (plan.sameLines && !shape.spoiled()) {
      return convertFile(c, std::move(same), bytes.firstStatus(), shape.finish());
    }
    return convertFile(c, std::move(same), bytes.firstStatus());
  }
  // The plan's lines are the ones given below, so their shape is settled: the conversion reads
  // the source once more, not twice.
  if (shape.spoiled()) return libraryFailure(c, QLT_CONV_NO_MEMORY);
  FormLines lines(
      source, form, plan, [&] { return bytes.changed() || decoded.problem().has_value(); },
      c.request.progress);
  const std::int32_t status = runLines(c, lines, shape.finish());
  if (lines.cancelled())
    return c.fail("the conversion was cancelled; nothing was written", Outcome::cancelled);
  if (const auto outcome = readProblem()) return *outcome;
  return status == 0 ? Outcome::done : libraryFailure(c, status);
}

// The source read in pieces, checked, and converted as the plan says. Every pass must find the
// bytes the first one found (the same size, times and hash), or nothing is converted.
Outcome convertSource(Conversion& c) {
  const std::string& path = c.request.arguments.source;
  if (std::string problem = sourceProblem(c.sourceFile); !problem.empty()) {
    return c.refuse(c.shown(path) + ": " + problem);
  }
  FileBytes file(platform::File::openRead(c.sourceFile.c_str()));
  if (!file.isOpen())
    return c.refuse(c.shown(path) + ": it cannot be read; check that it may be read");
  SteadyBytes bytes(file);
  // Most sources are ASCII throughout: judged by their first piece, they are planned in the
  // pass that first reads them whole. One found to hold more is examined whole and planned
  // again, as if it had been examined first.
  AsciiWatch watched(bytes);
  std::optional<SourceCoding> judged = asciiStartCoding(bytes, c.encoding, *c.device);
  std::optional<DecodedText> decoded;
  std::optional<TextAfter> text;
  std::optional<LineShape> shape;
  SourceForm source;
  FormSettings form = formSettings(c);
  FormPlan plan;
  auto readProblem = [&]() -> std::optional<Outcome> {
    if (bytes.changed()) return c.sourceChanged();
    if (decoded && decoded->problem()) return c.refuse(c.shown(path) + ": " + *decoded->problem());
    return std::nullopt;
  };
  for (;;) {
    auto examined =
        judged ? std::variant<SourceCoding, std::string>(*judged)
               : examineSource(bytes, c.encoding, *c.device, DecodedText::kPieceSize, false);
    if (bytes.changed()) return c.sourceChanged();
    if (auto* problem = std::get_if<std::string>(&examined))
      return c.refuse(c.shown(path) + ": " + *problem);
    const SourceCoding& coding = std::get<SourceCoding>(examined);
    reportCoding(c, coding);
    text.reset();
    decoded.emplace(judged ? static_cast<ByteSource&>(watched) : bytes, coding);
    // A spreadsheet's first line sep=X names the separator and is no row.
    const std::optional<SeparatorLine> separatorLine = text::separatorLine(*decoded);
    text.emplace(*decoded, separatorLine ? separatorLine->length : 0);

    source.stream = &*text;
    source.quotes = !c.request.quoteNone;
    source.separator = c.separator     ? *c.separator
                       : separatorLine ? separatorLine->separator
                                       : detectSeparator(*text, source.quotes);
    c.report.separator = source.separator;
    c.report.separatorOrigin = c.separator ? Origin::given : Origin::found;
    if (const auto outcome = readProblem()) return *outcome;
    takeCoding(source, coding, c.device);

    if (c.request.columns) form.columns = inSet(*c.request.columns, c.texts, *source.textSet);
    shape.emplace(api::conversionRequest(c.settings.options));
    plan = planForm(source, form,
                    [&](std::string_view line, const OwnLine* own) { shape->add(line, own); });
    if (!judged || !watched.sawNonAscii()) break;
    judged.reset();
  }
  // Every byte must be text of its set, even past a row the plan stopped at.
  while (!decoded->next().empty()) {
  }
  watched.stopWatching();
  if (const auto outcome = readProblem()) return *outcome;
  if (!reportPlan(c, plan)) return Outcome::refused;
  return convertPlanned(c, file, bytes, *decoded, source, form, plan, *shape, readProblem);
}

}  // namespace

TextReport convertText(const TextRequest& request) {
  TextReport report;
  Conversion c(request, report,
               request.textSet != nullptr ? *request.textSet : platform::utf8Set());
  if (!settleSets(c) || !settleFiles(c)) return report;
  report.outcome = request.raw ? convertRaw(c) : convertSource(c);
  if (report.outcome == Outcome::done && report.parts == 0) report.parts = 1;
  return report;
}

}  // namespace quillet::text
