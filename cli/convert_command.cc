#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/commands.h"
#include "cli/conversion_settings.h"
#include "cli/database_reading.h"
#include "cli/escaped_text.h"
#include "cli/exit_codes.h"
#include "cli/install_facts.h"
#include "cli/library_arguments.h"
#include "cli/library_form.h"
#include "cli/messages.h"
#include "cli/password_file.h"
#include "cli/refusal.h"
#include "cli/source_preparation.h"
#include "cli/steady_bytes.h"
#include "convert/options/output_name.h"
#include "platform/character_set.h"
#include "platform/file.h"
#include "platform/temporary_file.h"
#include "quillet.h"

namespace quillet::cli {
namespace {

struct ConvertCommand {
  ConvertArguments arguments;
  std::string output, name, passwordFile, installUser;
  std::string separator, encoding, deviceEncoding = "Windows-1252", columns;
  bool raw = false, substitute = false, dropExtraColumns = false, dropExtraCells = false;
  CLI::Option* outputOption = nullptr;
  CLI::Option* nameOption = nullptr;
  CLI::Option* passwordOption = nullptr;
  CLI::Option* installOption = nullptr;
  CLI::Option* separatorOption = nullptr;
  CLI::Option* encodingOption = nullptr;
  CLI::Option* columnsOption = nullptr;
};

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

bool isFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// The file of path's name (without its folders) inside folder.
std::string insideFolder(const std::string& folder, const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return folder + (ends ? "" : "/") + name;
}

const platform::CharacterSet* characterSet(const std::string& name, const char* option,
                                           std::string& error) {
  const platform::CharacterSet* set = platform::findCharacterSet(name);
  if (set == nullptr) {
    error = std::string(option) + " " + escaped(name) +
            ": no character set of that name; give one of " + platform::characterSetNames();
  }
  return set;
}

std::optional<char> separatorOf(const std::string& text) {
  if (text == "tab" || text == "\\t" || text == "\t") return '\t';
  if (text.size() != 1) return std::nullopt;
  const char c = text[0];
  if (c == '"' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) < 0x20 ||
      static_cast<unsigned char>(c) >= 0x7F) {
    return std::nullopt;
  }
  return c;
}

// What the command line asks of the source's form, but for the columns.
FormSettings formSettings(const ConvertCommand& c, const ConversionSettings& settings) {
  FormSettings form;
  form.labels = settings.labels;
  form.givenFieldCount = settings.givenFieldCount;
  if (settings.labels == LabelSource::firstLine) {
    for (int i = 0; i < QLT_MAX_FIELDS; ++i)
      form.labelOverrides[i] = settings.options.fieldLabels[i];
  }
  form.dropExtraColumns = c.dropExtraColumns;
  form.dropExtraCells = c.dropExtraCells;
  form.skipBlank = c.arguments.skipBlank;
  form.substitute = c.substitute;
  return form;
}

// Options that change how the source is read, which --raw leaves to the library.
bool readsSource(const ConvertCommand& c) {
  return c.separatorOption->count() > 0 || c.encodingOption->count() > 0 ||
         c.columnsOption->count() > 0 || c.dropExtraColumns || c.dropExtraCells;
}

int runConvert(ConvertCommand& c) {
  ConvertArguments& a = c.arguments;
  a.output = c.outputOption->count() > 0 ? std::optional(c.output) : std::nullopt;
  a.name = c.nameOption->count() > 0 ? std::optional(c.name) : std::nullopt;
  a.installUser = c.installOption->count() > 0 ? std::optional(c.installUser) : std::nullopt;

  std::string error;
  const platform::CharacterSet* device = characterSet(c.deviceEncoding, "--device-encoding", error);
  if (device == nullptr) return refuse(error);
  if (!device->asciiTransparent) {
    return refuse("--device-encoding " + escaped(c.deviceEncoding) +
                  ": a database cannot be written in " + device->name +
                  "; give a set whose ASCII characters are single bytes");
  }
  const platform::CharacterSet* encoding = nullptr;
  if (c.encodingOption->count() > 0) {
    encoding = characterSet(c.encoding, "--encoding", error);
    if (encoding == nullptr) return refuse(error);
  }
  if (c.separatorOption->count() > 0 && !separatorOf(c.separator)) {
    return refuse("--separator " + escaped(c.separator) +
                  ": give one printable ASCII character other than a double quote (such as , "
                  "; or |), or tab");
  }
  if (c.raw && readsSource(c)) {
    return refuse(
        "--raw passes the source to the library as it is; leave out --separator, --encoding, "
        "--columns, --drop-extra-columns and --drop-extra-cells");
  }
  if (c.raw && a.firstLineLabels && !a.labels.empty()) {
    return refuse(
        "--raw with --first-line-labels takes the labels from the first line only; leave out "
        "--label or --raw");
  }
  const LibraryName source = libraryName(a.source, platform::FileUse::kRead);
  if (source.refused()) return refuse(source.refusal);
  if (c.passwordOption->count() > 0) {
    const LibraryName passwordFile = libraryName(c.passwordFile, platform::FileUse::kRead);
    if (passwordFile.refused()) return refuse("--password-file " + passwordFile.refusal);
    PasswordLine password = readPasswordFile(passwordFile.path);
    if (!password.error.empty()) return refuse(password.error);
    a.password = std::move(password.text);
  }

  // -o naming an existing folder puts the database inside it, under the source's name.
  if (a.output) {
    const LibraryName given = libraryName(*a.output, platform::FileUse::kRead);
    if (!given.refused() && isFolder(given.path)) a.output = insideFolder(*a.output, a.source);
  }

  const TextSets sets{&platform::argumentCharacterSet(), device, c.substitute};
  auto made = conversionSettings(a, sets);
  if (auto* problem = std::get_if<std::string>(&made)) return refuse(*problem);
  ConversionSettings& settings = std::get<ConversionSettings>(made);
  if (settings.options.databaseName[0] == '\0') {
    return refuse(escaped(a.source) +
                  ": its file name gives no database name; give one with --name");
  }
  // written names the database for the user; libraryWritten is the library's name for it.
  const std::string written = quillet::convert::outputName(settings.outputPath);
  const LibraryName output = libraryName(settings.outputPath, platform::FileUse::kWrite, written);
  if (output.refused()) return refuse(output.refusal + (a.output ? "" : ", with -o"));
  if (output.path.size() >= sizeof settings.options.outputPath) {
    return refuse("the output path is too long for the library; name a shorter one with -o");
  }
  std::memset(settings.options.outputPath, 0, sizeof settings.options.outputPath);
  std::memcpy(settings.options.outputPath, output.path.data(), output.path.size());
  const std::string libraryWritten = quillet::convert::outputName(output.path);
  if (isFolder(libraryWritten)) {
    return refuse(escaped(written) + ": it is a folder; name the database file with -o");
  }
  if (sameFile(libraryWritten, source.path)) {
    return refuse("the database would replace the source file " + escaped(a.source) +
                  "; name another output file with -o");
  }

  PreparedSource prepared;
  prepared.libraryPath = source.path;
  if (c.raw) {
    if (isFolder(source.path)) {
      return refuse(escaped(a.source) + ": it is a folder; give the text file");
    }
  } else {
    SourceRequest request;
    request.shown = a.source;
    request.sourceFile = source.path;
    request.written = libraryWritten;
    if (c.separatorOption->count() > 0) request.separator = separatorOf(c.separator);
    if (c.columnsOption->count() > 0) request.columns = c.columns;
    request.encoding = encoding;
    request.device = device;
    request.form = formSettings(c, settings);
    if (const int code = prepareSource(request, prepared); code != kDone) return code;
  }
  const std::optional<platform::FileStatus>& direct = prepared.direct;
  const std::string& libraryPath = prepared.libraryPath;

  if (direct && !stillAsSeen(source.path.c_str(), *direct)) return sourceChanged(a.source);
  const int32_t job = QltDllPrep(libraryPath.c_str());
  if (job == 0) {
    std::fprintf(stderr, "quillet: cannot prepare the conversion of %s: %s\n",
                 escaped(a.source).c_str(), prepFailure(QltDllLastError()).c_str());
    return kFailed;
  }
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    if (!settings.typeData[i]) continue;
    const int32_t status = QltDllSetTypeData(job, i + 1, settings.typeData[i]->c_str());
    if (status != 0) {
      std::fprintf(stderr, "quillet: --type-data %d: the library refused it with code %d\n", i + 1,
                   static_cast<int>(status));
      QltDllReset(0);
      return kFailed;
    }
  }

  const int32_t status = QltDllConv(job, &settings.options);
  const int32_t lastError = QltDllLastError();
  QltDllReset(0);
  prepared.copy.reset();
  // The library read the source itself: changed since the passes, it may have read what they
  // never checked. A database it wrote is whole and has replaced any earlier one, so it is kept
  // (removing it would not bring that one back), but the exit status says not to trust it.
  if (direct && !stillAsSeen(source.path.c_str(), *direct)) {
    if (status != 0 && status != QLT_CONV_INSTALL) return sourceChanged(a.source);
    const bool queued = status == 0 && settings.options.installAfter != 0;
    std::fprintf(stderr,
                 "quillet: %s: it changed while it was read; %s was written%s%s but may not hold "
                 "it as it was checked; convert it again when nothing writes to it\n",
                 escaped(a.source).c_str(), escaped(written).c_str(),
                 queued ? " and queued for " : "", queued ? escaped(c.installUser).c_str() : "");
    return kFailed;
  }
  if (status == QLT_CONV_INSTALL) {
    const InstallFacts facts = gatherInstallFacts();
    std::fprintf(stderr,
                 "quillet: wrote %s, but cannot queue it for %s: %s\nwhere quillet looked:\n",
                 escaped(written).c_str(), escaped(c.installUser).c_str(),
                 installFailure(lastError, facts).c_str());
    printInstallFacts(stderr, facts);
    return kFailed;
  }
  if (status != 0) {
    std::fprintf(stderr, "quillet: cannot convert %s into %s: %s\n", escaped(a.source).c_str(),
                 escaped(written).c_str(), conversionFailure(status).c_str());
    // The library refusing the input is the input's fault; anything else is the system's.
    return status == QLT_CONV_TOO_MANY_RECORDS || status == QLT_CONV_TOO_MANY_FIELDS ? kRefused
                                                                                     : kFailed;
  }

  // The counts are read back from the database only while its name holds a file of this
  // user's, never through a link another user may have put there since.
  const platform::HeldFile held = platform::holdOwnFile(libraryWritten);
  if (const std::optional<DatabaseCounts> counts =
          held.file.isOpen() ? readCounts(held.readPath) : std::nullopt) {
    std::printf("wrote %s: %d field%s, %ld record%s\n", escaped(written).c_str(),
                static_cast<int>(counts->fields), counts->fields == 1 ? "" : "s", counts->records,
                counts->records == 1 ? "" : "s");
  } else {
    std::printf("wrote %s\n", escaped(written).c_str());
  }
  if (settings.options.installAfter != 0) {
    std::printf("queued %s for %s\n", escaped(written).c_str(), escaped(c.installUser).c_str());
  }
  return kDone;
}

}  // namespace

void addConvertCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "convert", "Convert a delimited text file (CSV) into a handheld database (.pdb)");
  auto c = std::make_shared<ConvertCommand>();
  ConvertArguments& a = c->arguments;
  command
      ->add_option("SOURCE", a.source,
                   "The text file: CR LF, LF or CR line ends; comma, semicolon, tab or vertical "
                   "bar between cells (found from the first rows); UTF-8, UTF-16 or "
                   "Windows-1252 (found from a byte-order mark and the bytes)")
      ->required();
  c->outputOption = command->add_option("-o,--output", c->output,
                                        "Database file to write, its extension made .pdb, or a "
                                        "folder to write it in (default: SOURCE with .pdb)");
  c->outputOption->type_name("OUT");
  c->nameOption = command->add_option(
      "--name", c->name,
      "Database name, at most 31 characters (default: SOURCE's file name without its "
      "extension, cut to 31 characters; a file name with characters the handheld's set "
      "cannot hold needs --name)");
  c->nameOption->type_name("NAME");
  command->add_flag("--first-line-labels", a.firstLineLabels,
                    "The first row holds the field labels (at most 20 fields)");
  struct FieldOption {
    const char* name;
    std::vector<std::string>* texts;
    const char* typeName;
    const char* help;
  };
  const FieldOption fieldOptions[] = {
      {"--label", &a.labels, "N=TEXT",
       "Label of field N (1-20), at most 25 characters; replaces the first row's label"},
      {"--type", &a.types, "N=LETTER", "Type of field N: B, D, F, I, L, T, d or t (default t)"},
      {"--length", &a.lengths, "N=DIGITS", "Length of field N, 1 to 3 digits (default 80)"},
      {"--type-data", &a.typeData, "N=TEXT",
       "Type data of field N, stored after its type letter (at most 1024 characters)"},
  };
  for (const FieldOption& option : fieldOptions) {
    // One N=TEXT per occurrence, so that SOURCE may follow.
    command->add_option(option.name, *option.texts, option.help)
        ->type_name(option.typeName)
        ->allow_extra_args(false);
  }
  c->columnsOption = command->add_option(
      "--columns", c->columns,
      "The source's columns to convert, in order, by number or first-row label: 1,3,5-7 or "
      "Name,Phone");
  c->columnsOption->type_name("LIST");
  command->add_flag("--drop-extra-columns", c->dropExtraColumns,
                    "With more than 20 columns, keep the first 20");
  command->add_flag("--drop-extra-cells", c->dropExtraCells,
                    "Drop cells beyond the field count instead of refusing the rows");
  c->separatorOption = command->add_option(
      "--separator", c->separator,
      "The character between cells: any one printable ASCII character but a double quote, "
      "such as , ; or |, or tab (default: found among , ; tab and |)");
  c->separatorOption->type_name("CHAR");
  c->encodingOption =
      command->add_option("--encoding", c->encoding, "The source's character set (default: found)");
  c->encodingOption->type_name("NAME");
  command
      ->add_option("--device-encoding", c->deviceEncoding,
                   "The handheld's character set (default Windows-1252)")
      ->type_name("NAME");
  command->add_flag("--substitute", c->substitute,
                    "Store characters the handheld's set cannot hold as \"?\"");
  command->add_flag("--raw", c->raw,
                    "Pass the source to the library as it is: CR LF, commas, double quotes, "
                    "the handheld's own bytes, with the library's own rules");
  c->passwordOption =
      command->add_option("--password-file", c->passwordFile,
                          "File whose first line is the database password (at most 25 characters)");
  c->passwordOption->type_name("FILE");
  command->add_option("--info", a.info, "The database's info text (at most 1024 characters)");
  command->add_flag("--backup", a.backup, "Set the database's backup attribute");
  command->add_flag("--skip-blank", a.skipBlank, "Blank rows give no record");
  c->installOption = command->add_option(
      "--install", c->installUser, "Queue the database for this handheld user at the next HotSync");
  c->installOption->type_name("USER");
  command->footer(
      "Example: quillet convert contacts.csv --first-line-labels --name Contacts\n"
      "Nothing is dropped, cut or split silently: more than 20 columns, cells beyond the field "
      "count, rows too long for the library, labels over 25 characters, characters the "
      "handheld's set cannot hold, and more than 65,531 records are refused unless an option "
      "above allows them.\n"
      "Exit status: 0 done; 1 the library or the system failed; 2 the arguments or the source "
      "were refused (nothing was written).\n"
      "Character sets: " +
      platform::characterSetNames() + ".");
  for (const char* file : {"SOURCE", "--output", "--password-file"}) {
    fileOption(command->get_option(file));
  }
  ownTexts(command);
  command->callback([&exitCode, c] { exitCode = runConvert(*c); });
}

}  // namespace quillet::cli
