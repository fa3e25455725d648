// The module's calls for JavaScript: a conversion, a reading and a writing as text of files in the
// module's own file system, through the library's text interface exactly as the command-line tool
// drives it. engine_api.js puts the caller's bytes in and takes the database out.
#include <emscripten/bind.h>

#include <array>
#include <string>
#include <vector>

#include "api/qlt.h"
#include "platform/web/file_mask.h"

namespace {

using emscripten::val;

bool present(const val& v) { return !v.isUndefined() && !v.isNull(); }

// The texts a conversion points at, alive for its length.
struct Texts {
  std::string source, output, name, encoding, device, separator, columns, info, password;
  std::array<std::string, QLT_MAX_FIELDS> labels, types, lengths, typeData;
};

// options[key] as text into held; nullptr when the caller gave none.
const char* text(const val& options, const char* key, std::string& held) {
  const val v = options[key];
  if (!present(v)) return nullptr;
  held = v.as<std::string>();
  return held.c_str();
}

// A field setting: an array of up to 20 texts, null or missing where a field has none.
void fieldTexts(const val& options, const char* key, std::array<std::string, QLT_MAX_FIELDS>& held,
                const char* (&fields)[QLT_MAX_FIELDS]) {
  const val list = options[key];
  if (!present(list)) return;
  const int count = list["length"].as<int>();
  for (int i = 0; i < count && i < QLT_MAX_FIELDS; ++i) {
    const val item = list[i];
    if (!present(item)) continue;
    held[i] = item.as<std::string>();
    fields[i] = held[i].c_str();
  }
}

bool flag(const val& options, const char* key) {
  const val v = options[key];
  return present(v) && v.as<bool>();
}

val lines(const std::vector<std::string>& texts) {
  val out = val::array();
  for (std::size_t i = 0; i < texts.size(); ++i) out.set(i, texts[i]);
  return out;
}

struct Notices {
  std::vector<std::string> warnings, refusals;
};

void QLT_CALL hear(void* context, int32_t kind, const char* message) {
  Notices& notices = *static_cast<Notices*>(context);
  (kind == 0 ? notices.warnings : notices.refusals).emplace_back(message);
}

// Converts options.source into a database (options.output, or beside the source) and gives
// the report: what was found, where the first problem is, every warning and refusal.
val convertFile(val options) {
  Texts t;
  qlt_convert_options o;
  qlt_convert_init(&o);
  o.source = text(options, "source", t.source);
  o.output = text(options, "output", t.output);
  o.name = text(options, "name", t.name);
  o.encoding = text(options, "encoding", t.encoding);
  o.device_encoding = text(options, "deviceEncoding", t.device);
  o.separator = text(options, "separator", t.separator);
  o.columns = text(options, "columns", t.columns);
  o.info = text(options, "info", t.info);
  o.password = text(options, "password", t.password);
  fieldTexts(options, "labels", t.labels, o.labels);
  fieldTexts(options, "types", t.types, o.types);
  fieldTexts(options, "lengths", t.lengths, o.lengths);
  fieldTexts(options, "typeData", t.typeData, o.type_data);
  o.first_line_labels = flag(options, "firstLineLabels");
  o.drop_extra_columns = flag(options, "dropExtraColumns");
  o.drop_extra_cells = flag(options, "dropExtraCells");
  o.substitute = flag(options, "substitute");
  o.skip_blank = flag(options, "skipBlank");
  o.backup = flag(options, "backup");
  o.raw = flag(options, "raw");
  Notices notices;
  o.notice = hear;
  o.context = &notices;

  qlt_report report;
  qlt_report_init(&report);
  const int32_t result = qlt_convert(&o, &report);
  val out = val::object();
  out.set("result", result);
  out.set("encoding", std::string(report.encoding));
  out.set("encodingOrigin", report.encoding_origin);
  out.set("separator", std::string(1, report.separator));
  out.set("separatorOrigin", report.separator_origin);
  out.set("lineEnds", report.line_ends);
  out.set("rows", report.rows);
  out.set("fields", report.fields);
  out.set("records", report.records);
  out.set("libraryCode", report.library_code);
  out.set("row", report.row);
  out.set("column", report.column);
  out.set("message", std::string(report.message));
  out.set("written", std::string(report.written));
  out.set("warnings", lines(notices.warnings));
  out.set("refusals", lines(notices.refusals));
  return out;
}

// Reads the database options.path: its front and up to options.limit records (all without
// one), each as its fields' texts.
val readFile(val options) {
  Texts t;
  qlt_read_options o;
  qlt_read_init(&o);
  o.path = text(options, "path", t.source);
  o.device_encoding = text(options, "deviceEncoding", t.device);
  o.raw = flag(options, "raw");
  const val limitGiven = options["limit"];
  const double limit = present(limitGiven) ? limitGiven.as<double>() : -1;

  qlt_report report;
  qlt_report_init(&report);
  qlt_database* database = nullptr;
  const int32_t result = qlt_open(&o, &database, &report);
  val out = val::object();
  out.set("result", result);
  out.set("message", std::string(report.message));
  if (result != QLT_OK) return out;

  qlt_database_info info{};
  info.size = sizeof info;
  qlt_info(database, &info);
  out.set("name", std::string(info.name));
  out.set("type", std::string(info.type));
  out.set("creator", std::string(info.creator));
  out.set("attributes", info.attributes);
  out.set("info", std::string(info.info));
  out.set("password", info.password_digest[0] != '\0');
  out.set("recordCount", info.records);
  val fields = val::array();
  for (uint32_t i = 0; i < info.fields; ++i) {
    val field = val::object();
    field.set("label", std::string(info.labels[i]));
    field.set("type", std::string(info.types[i]));
    field.set("length", std::string(info.lengths[i]));
    fields.set(i, field);
  }
  out.set("fields", fields);

  val records = val::array();
  qlt_record record{};
  record.size = sizeof record;
  int32_t next = QLT_OK;
  uint32_t undecodable = 0;
  for (double n = 0; limit < 0 || n < limit; ++n) {
    next = qlt_next_record(database, &record);
    if (next != QLT_OK) break;
    val cells = val::array();
    for (uint32_t i = 0; i < record.count; ++i) {
      cells.set(i, std::string(record.texts[i], record.lengths[i]));
    }
    records.set(static_cast<uint32_t>(n), cells);
    undecodable += record.undecodable;
  }
  qlt_close(database);
  out.set("records", records);
  out.set("undecodable", undecodable);
  // A record that cannot be read stops the reading: its number, the records before it given.
  out.set("damaged", next == QLT_FAILED ? record.number + 1 : 0);
  return out;
}

// What the library's CSV writer hands on: the text, and its notices.
struct Written {
  std::string text;
  std::vector<std::string> notices;
};

int QLT_CALL appendText(void* context, const char* bytes, uint32_t size) {
  static_cast<Written*>(context)->text.append(bytes, size);
  return 1;
}

void QLT_CALL keepNotice(void* context, int32_t, const char* message) {
  static_cast<Written*>(context)->notices.push_back(message);
}

// The database at options.path as `quillet dump --csv` writes it, in UTF-8: { result, message,
// text, notices }, the notices naming what would not convert back as it is.
val csvFile(val options) {
  Texts t;
  qlt_read_options o;
  qlt_read_init(&o);
  o.path = text(options, "path", t.source);
  o.device_encoding = text(options, "deviceEncoding", t.device);
  qlt_report report;
  qlt_report_init(&report);
  qlt_database* database = nullptr;
  int32_t result = qlt_open(&o, &database, &report);
  Written written;
  if (result == QLT_OK) {
    qlt_csv_options csv;
    qlt_csv_init(&csv);
    csv.write = appendText;
    csv.notice = keepNotice;
    csv.context = &written;
    result = qlt_write_csv(database, &csv, &report);
    qlt_close(database);
  }
  val out = val::object();
  out.set("result", result);
  out.set("message", std::string(report.message));
  out.set("text", written.text);
  out.set("notices", lines(written.notices));
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(quillet) {
  quillet::platform::useUsualFileMask();
  emscripten::function("convertFile", &convertFile);
  emscripten::function("readFile", &readFile);
  emscripten::function("csvFile", &csvFile);
}
