// The text interface (qlt.h): the caller's structs turned into a text request at this edge,
// and the report written back into the caller's.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "api/qlt.h"
#include "api/sized_struct.h"
#include "api/slot_text.h"
#include "platform/character_set.h"
#include "text/text_conversion.h"

namespace {

using quillet::api::giveBack;
using quillet::api::known;
using quillet::api::putSlotText;

using quillet::text::TextReport;
using quillet::text::TextRequest;

// Null means the caller left the text out, while an empty string still counts as given, so the
// request can tell the two apart.
std::optional<std::string> given(const char* text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// The texts the array gives, by field.
quillet::text::FieldTexts fieldTexts(const char* const (&texts)[QLT_MAX_FIELDS]) {
  // A null entry leaves its field untouched, so with only texts[2] given, fields 0 and 1 stay
  // unset and the text keeps its place.
  quillet::text::FieldTexts fields;
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    if (texts[i] != nullptr) fields[i] = texts[i];
  }
  return fields;
}

// The callbacks set here capture o by reference, so o must outlive every use of the request.
// qlt_convert meets this by holding its copy of the options until convertText has returned.
TextRequest requestOf(const qlt_convert_options& o) {
  TextRequest r;
  quillet::text::ConvertArguments& a = r.arguments;
  a.source = o.source;
  // An empty output counts as no output, unlike name or password, where an empty text is passed
  // on.
  if (o.output != nullptr && o.output[0] != '\0') a.output = o.output;
  a.name = given(o.name);
  a.firstLineLabels = o.first_line_labels != 0;
  a.labels = fieldTexts(o.labels);
  a.types = fieldTexts(o.types);
  a.lengths = fieldTexts(o.lengths);
  a.typeData = fieldTexts(o.type_data);
  a.password = given(o.password);
  a.info = o.info != nullptr ? o.info : "";
  a.backup = o.backup != 0;
  a.skipBlank = o.skip_blank != 0;
  r.passwordFile = given(o.password_file);
  r.encoding = given(o.encoding);
  // Assigned only when given, so that null leaves the request's own default standing; rows_wanted
  // does the same with 0.
  if (o.device_encoding != nullptr) r.deviceEncoding = o.device_encoding;
  r.separator = given(o.separator);
  r.columns = given(o.columns);
  r.dropExtraColumns = o.drop_extra_columns != 0;
  r.dropExtraCells = o.drop_extra_cells != 0;
  r.substitute = o.substitute != 0;
  r.raw = o.raw != 0;
  r.check = o.check != 0;
  r.noClobber = o.no_clobber != 0;
  r.quoteNone = o.quote_none != 0;
  // Without a row function the preview stays unset. The pointers handed to the caller point into
  // cells, so the caller must copy any text it wants to keep after its function returns.
  if (o.row != nullptr) {
    r.preview = [&o](std::size_t row, const std::vector<std::string>& cells) {
      std::vector<const char*> texts;
      for (const std::string& cell : cells) texts.push_back(cell.c_str());
      o.row(o.context, static_cast<uint32_t>(row), static_cast<uint32_t>(texts.size()),
            texts.data());
    };
  }
  if (o.rows_wanted != 0) r.previewRows = o.rows_wanted;
  r.split = o.split != 0;
  if (o.progress != nullptr) {
    r.progress = [&o](std::size_t done, std::size_t total) {
      return o.progress(o.context, static_cast<uint32_t>(done), static_cast<uint32_t>(total)) != 0;
    };
  }
  return r;
}

// Leaves to.size alone: the struct came from known(report), so giveBack writes the caller's own
// size over itself.
void fillReport(const TextReport& from, qlt_report& to) {
  to.result = static_cast<int32_t>(from.outcome);
  putSlotText(to.encoding, from.sourceSet != nullptr ? from.sourceSet->name : "");
  to.encoding_origin = static_cast<int32_t>(from.sourceSetOrigin);
  to.separator = from.separator;
  to.separator_origin = static_cast<int32_t>(from.separatorOrigin);
  to.line_ends = static_cast<int32_t>(from.lineEnds);
  to.rows = static_cast<uint32_t>(from.rows);
  to.fields = static_cast<uint32_t>(from.fields);
  to.records = static_cast<uint32_t>(from.records);
  to.library_code = from.libraryCode;
  to.row = static_cast<uint32_t>(from.row);
  to.column = static_cast<uint32_t>(from.column);
  // The report has room for one refusal, so the first is taken, cut to the slot if need be;
  // qlt_convert sends the full list to notice.
  putSlotText(to.message, from.refusals.empty() ? std::string() : from.refusals.front());
  putSlotText(to.written, from.written);
  to.parts = static_cast<uint32_t>(from.parts);
  putSlotText(to.last_written, from.lastWritten.empty() ? from.written : from.lastWritten);
}

}  // namespace

extern "C" {

QLT_API void QLT_CALL qlt_convert_init(qlt_convert_options* options) {
  if (options == nullptr) return;
  *options = qlt_convert_options{};
  // Must follow the zeroing, which would wipe it. A size left at 0 makes qlt_convert refuse the
  // options.
  options->size = sizeof *options;
}

QLT_API void QLT_CALL qlt_report_init(qlt_report* report) {
  if (report == nullptr) return;
  *report = qlt_report{};
  report->size = sizeof *report;
}

// Works on a full-sized copy, so a caller built with a shorter struct is read within its own
// bounds: if its size ends before quote_none, that field is 0 in the copy and the option is off. A
// null pointer gives an all-zero copy, which is refused like options never set up.
QLT_API int32_t QLT_CALL qlt_convert(const qlt_convert_options* given, qlt_report* report) {
  const qlt_convert_options options = known(given);
  TextReport result;
  // UTF-8 holds unless texts_encoding is given; the else-if below then replaces it with the set
  // found, and takes the refusal branch when none is, so textSet is never null.
  const quillet::platform::CharacterSet* texts = &quillet::platform::utf8Set();
  if (options.size == 0 || options.source == nullptr || options.source[0] == '\0') {
    result.outcome = quillet::text::Outcome::refused;
    result.refusals.push_back(options.size == 0
                                  ? "the options were not set up; call qlt_convert_init first"
                                  : "no source file was named; give the text file to convert");
  } else if (options.texts_encoding != nullptr &&
             (texts = quillet::platform::findCharacterSet(options.texts_encoding)) == nullptr) {
    result.outcome = quillet::text::Outcome::refused;
    result.refusals.push_back(
        "texts_encoding names no character set this library knows; give "
        "one of " +
        quillet::platform::characterSetNames());
  } else {
    TextRequest request = requestOf(options);
    request.textSet = texts;
    result = quillet::text::convertText(request);
  }
  // Refusals made here before any conversion are sent too, warnings first, marked 0, then
  // refusals, marked 1. With size 0 nothing was copied, so notice is null and that refusal can
  // reach only the report.
  if (options.notice != nullptr) {
    for (const std::string& warning : result.warnings)
      options.notice(options.context, 0, warning.c_str());
    for (const std::string& refusal : result.refusals)
      options.notice(options.context, 1, refusal.c_str());
  }
  // A report with size 0 has no room for anything and is left as it is; the return value still
  // carries the outcome.
  if (report != nullptr && report->size > 0) {
    qlt_report full = known(report);
    fillReport(result, full);
    giveBack(full, report);
  }
  return static_cast<int32_t>(result.outcome);
}

}  // extern "C"
