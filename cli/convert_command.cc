#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/library_arguments.h"
#include "cli/messages.h"
#include "convert/output_name.h"
#include "quillet.h"

namespace quillet::cli {
namespace {

// Exit codes of the command.
constexpr int kDone = 0;
constexpr int kFailed = 1;    // the library could not convert, or could not queue the result
constexpr int kBadUsage = 2;  // an argument that cannot be used; nothing was tried

// Longest texts of each setting: their slots in ConversionOptions, less the NUL.
constexpr std::size_t kLongestName = 31;  // the database header keeps no more
constexpr std::size_t kLongestSourcePath = QLT_SOURCE_PATH_MAX;
constexpr std::size_t kLongestOutputPath = QLT_OUTPUT_PATH_WIDTH - 1;
constexpr std::size_t kLongestUser = QLT_USER_WIDTH - 1;
constexpr std::size_t kLongestLabel = QLT_LABEL_WIDTH - 1;
constexpr std::size_t kLongestTypeCode = 4;  // only four characters of a code count
constexpr std::size_t kLongestLength = QLT_LENGTH_WIDTH - 1;
constexpr std::size_t kLongestPassword = QLT_PASSWORD_WIDTH - 1;
constexpr std::size_t kLongestInfo = QLT_INFO_WIDTH - 1;
constexpr std::size_t kLongestTypeData = QLT_TYPE_DATA_MAX;

// What a field gets when the command line gives it nothing.
constexpr const char* kDefaultTypeCode = "t";
constexpr const char* kDefaultLength = "80";

struct ConvertArguments {
  std::string source;
  std::string output;
  std::string name;
  bool firstLineLabels = false;
  std::vector<std::string> labels, types, lengths, typeData;
  std::string passwordFile;
  std::string info;
  bool backup = false;
  bool skipBlank = false;
  std::string installUser;
  CLI::Option* outputOption = nullptr;
  CLI::Option* nameOption = nullptr;
  CLI::Option* passwordOption = nullptr;
  CLI::Option* installOption = nullptr;
};

// A setting that cannot be used: what is wrong with it and what to do.
struct UsageError {
  std::string message;
};

using FieldTexts = std::array<std::optional<std::string>, QLT_MAX_FIELDS>;

// The N=TEXT settings of one option, by field; TEXT may itself hold '='.
std::optional<UsageError> parseFieldTexts(const std::vector<std::string>& items, const char* option,
                                          std::size_t longest, const char* what,
                                          FieldTexts& texts) {
  for (const std::string& item : items) {
    const std::size_t equals = item.find('=');
    const std::string number = item.substr(0, equals);
    int field = 0;
    const bool digits = !number.empty() && number.size() <= 2 &&
                        number.find_first_not_of("0123456789") == std::string::npos;
    if (digits) field = std::stoi(number);
    if (equals == std::string::npos || !digits || field < 1 || field > QLT_MAX_FIELDS) {
      return UsageError{std::string(option) + " " + item +
                        ": give a field number from 1 to 20, then '=' and the text, as in " +
                        option + " 1=TEXT"};
    }
    std::string text = item.substr(equals + 1);
    if (text.size() > longest) {
      return UsageError{std::string(option) + " " + number + ": " + what + " has " +
                        std::to_string(text.size()) + " characters; at most " +
                        std::to_string(longest) + " fit"};
    }
    if (texts[field - 1]) {
      return UsageError{std::string(option) + " " + number + ": field " + number +
                        " is given twice; give each field once"};
    }
    texts[field - 1] = std::move(text);
  }
  return std::nullopt;
}

std::optional<UsageError> checkLength(const std::string& text, std::size_t longest,
                                      const std::string& what) {
  if (text.size() <= longest) return std::nullopt;
  return UsageError{what + " has " + std::to_string(text.size()) + " characters; at most " +
                    std::to_string(longest) + " fit"};
}

// The source's file name without its folder and its extension.
std::string nameOfSource(std::string_view source) {
  const std::size_t separator = source.find_last_of("\\/");
  if (separator != std::string_view::npos) source.remove_prefix(separator + 1);
  const std::size_t stop = source.rfind('.');
  if (stop != std::string_view::npos) source = source.substr(0, stop);
  return std::string(source.substr(0, kLongestName));
}

// The first line of the password file, without its line end.
std::optional<UsageError> readPassword(const std::string& file, std::string& password) {
  const LibraryName opened = libraryName(file, platform::FileUse::kRead);
  if (opened.refused()) return UsageError{"--password-file " + opened.refusal};
  std::ifstream in(opened.path, std::ios::binary);
  if (!in) {
    return UsageError{"--password-file " + file +
                      ": the file cannot be read; give a file whose first line is the password"};
  }
  std::getline(in, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) {
    return UsageError{"--password-file " + file +
                      ": its first line is empty; put the password on the first line"};
  }
  return checkLength(password, kLongestPassword, "--password-file " + file + ": the password");
}

template <std::size_t Width>
void copyInto(char (&slot)[Width], std::string_view text) {
  static_assert(Width > 0);
  const std::size_t n = text.size() < Width ? text.size() : Width - 1;
  std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return a == b || std::filesystem::equivalent(a, b, error);
}

// Everything QltDllConv needs, from the arguments; nothing is touched yet.
std::optional<UsageError> fillOptions(const ConvertArguments& a, ConversionOptions& options,
                                      FieldTexts& typeData, std::string& librarySource,
                                      std::string& outputPath) {
  std::memset(&options, 0, sizeof options);
  const LibraryName source = libraryName(a.source, platform::FileUse::kRead);
  if (source.refused()) return UsageError{source.refusal};
  librarySource = source.path;
  if (auto error = checkLength(librarySource, kLongestSourcePath, "the source path")) return error;

  const std::string name =
      a.nameOption->count() > 0 ? a.name : nameOfSource(platform::libraryText(a.source));
  if (auto error = checkLength(name, kLongestName, "--name: the database name")) return error;
  copyInto(options.databaseName, name);

  outputPath = a.outputOption->count() > 0 ? a.output : a.source;
  const LibraryName output =
      libraryName(outputPath, platform::FileUse::kWrite, quillet::outputName(outputPath));
  if (output.refused()) {
    return UsageError{output.refusal + (a.outputOption->count() > 0 ? "" : ", with -o")};
  }
  if (auto error = checkLength(output.path, kLongestOutputPath,
                               "the output path (name a shorter one with -o)")) {
    return error;
  }
  copyInto(options.outputPath, output.path);
  if (sameFile(quillet::outputName(output.path), librarySource)) {
    return UsageError{"the database would replace the source file " + a.source +
                      "; name another output file with -o"};
  }

  FieldTexts labels, types, lengths;
  if (auto error = parseFieldTexts(a.labels, "--label", kLongestLabel, "the label", labels)) {
    return error;
  }
  if (auto error = parseFieldTexts(a.types, "--type", kLongestTypeCode, "the type code", types)) {
    return error;
  }
  if (auto error = parseFieldTexts(a.lengths, "--length", kLongestLength, "the length", lengths)) {
    return error;
  }
  if (auto error =
          parseFieldTexts(a.typeData, "--type-data", kLongestTypeData, "the type data", typeData)) {
    return error;
  }
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    copyInto(options.fieldLabels[i], labels[i].value_or(""));
    copyInto(options.fieldTypes[i], types[i].value_or(kDefaultTypeCode));
    copyInto(options.fieldLengths[i], lengths[i].value_or(kDefaultLength));
  }

  if (a.passwordOption->count() > 0) {
    std::string password;
    if (auto error = readPassword(a.passwordFile, password)) return error;
    copyInto(options.password, password);
  }
  if (auto error = checkLength(a.info, kLongestInfo, "--info: the info text")) return error;
  copyInto(options.infoText, a.info);

  if (a.installOption->count() > 0) {
    if (a.installUser.empty()) {
      return UsageError{
          "--install: the user name is empty; give a user as `quillet users` "
          "lists them"};
    }
    if (auto error = checkLength(a.installUser, kLongestUser, "--install: the user name")) {
      return error;
    }
    copyInto(options.userName, a.installUser);
    options.installAfter = 1;
  }
  options.firstLineHasLabels = a.firstLineLabels ? 1 : 0;
  options.backupFlag = a.backup ? 1 : 0;
  options.skipBlankLines = a.skipBlank ? 1 : 0;
  return std::nullopt;
}

// How many fields and data records the database at path holds, read back through the library.
struct DatabaseCounts {
  int32_t fields = 0;
  long records = 0;
};

std::optional<DatabaseCounts> readCounts(const std::string& path) {
  ImportHeader header;
  if (QltDllImportOpen(path.c_str(), &header) != 0) {
    QltDllImportClose();
    return std::nullopt;
  }
  DatabaseCounts counts;
  counts.fields = header.labelCount;
  std::vector<char> buffer(QLT_INFO_WIDTH);
  const auto size = static_cast<int32_t>(buffer.size());
  int32_t status = QltDllGetFirstRecordPacked(1, size, buffer.data());
  for (; status == 0; status = QltDllGetNextRecordPacked(1, size, buffer.data())) ++counts.records;
  QltDllImportClose();
  if (status != QLT_RECORD_END && status != QLT_RECORD_NONE) return std::nullopt;
  return counts;
}

int runConvert(const ConvertArguments& a) {
  ConversionOptions options;
  FieldTexts typeData;
  std::string librarySource, outputPath;
  if (auto error = fillOptions(a, options, typeData, librarySource, outputPath)) {
    std::fprintf(stderr, "quillet: %s\n", error->message.c_str());
    return kBadUsage;
  }
  const std::string written = quillet::outputName(outputPath);

  const int32_t job = QltDllPrep(librarySource.c_str());
  if (job == 0) {
    std::fprintf(stderr, "quillet: cannot prepare the conversion of %s: %s\n", a.source.c_str(),
                 prepFailure(QltDllLastError()).c_str());
    return kFailed;
  }
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    if (!typeData[i]) continue;
    const int32_t status = QltDllSetTypeData(job, i + 1, typeData[i]->c_str());
    if (status != 0) {
      std::fprintf(stderr, "quillet: --type-data %d: the library refused it with code %d\n", i + 1,
                   static_cast<int>(status));
      QltDllReset(0);
      return kFailed;
    }
  }

  const int32_t status = QltDllConv(job, &options);
  const int32_t lastError = QltDllLastError();
  QltDllReset(0);
  if (status == QLT_CONV_INSTALL) {
    std::fprintf(stderr, "quillet: wrote %s, but cannot queue it for %s: %s\n", written.c_str(),
                 a.installUser.c_str(), installFailure(lastError).c_str());
    return kFailed;
  }
  if (status != 0) {
    std::fprintf(stderr, "quillet: cannot convert %s into %s: %s\n", a.source.c_str(),
                 written.c_str(), conversionFailure(status).c_str());
    return kFailed;
  }

  if (const std::optional<DatabaseCounts> counts =
          readCounts(quillet::outputName(options.outputPath))) {
    std::printf("wrote %s: %d field%s, %ld record%s\n", written.c_str(),
                static_cast<int>(counts->fields), counts->fields == 1 ? "" : "s",
                counts->records, counts->records == 1 ? "" : "s");
  } else {
    std::printf("wrote %s\n", written.c_str());
  }
  if (options.installAfter != 0) {
    std::printf("queued %s for %s\n", written.c_str(), a.installUser.c_str());
  }
  return kDone;
}

}  // namespace

void addConvertCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "convert", "Convert a comma-separated text file into a handheld database (.pdb)");
  auto a = std::make_shared<ConvertArguments>();
  command->add_option("SOURCE", a->source, "The comma-separated text file (lines end in CR LF)")
      ->required();
  a->outputOption = command->add_option("-o,--output", a->output,
                                        "Database file to write; its extension becomes .pdb "
                                        "(default: SOURCE with .pdb)");
  a->outputOption->type_name("OUT");
  a->nameOption = command->add_option(
      "--name", a->name, "Database name, at most 31 characters (default: SOURCE's file name)");
  a->nameOption->type_name("NAME");
  command->add_flag("--first-line-labels", a->firstLineLabels,
                    "The first line holds the field labels (at most 20 fields)");
  struct FieldOption {
    const char* name;
    std::vector<std::string>* texts;
    const char* typeName;
    const char* help;
  };
  const FieldOption fieldOptions[] = {
      {"--label", &a->labels, "N=TEXT", "Label of field N (1-20), at most 25 characters"},
      {"--type", &a->types, "N=CODE", "Type code of field N, at most 4 characters (default t)"},
      {"--length", &a->lengths, "N=TEXT", "Length of field N, at most 3 characters (default 80)"},
      {"--type-data", &a->typeData, "N=TEXT",
       "Type data of field N, stored after its type code (at most 1024 characters)"},
  };
  for (const FieldOption& option : fieldOptions) {
    // One N=TEXT per occurrence, so that SOURCE may follow.
    command->add_option(option.name, *option.texts, option.help)
        ->type_name(option.typeName)
        ->allow_extra_args(false);
  }
  a->passwordOption =
      command->add_option("--password-file", a->passwordFile,
                          "File whose first line is the database password (at most 25 characters)");
  a->passwordOption->type_name("FILE");
  command->add_option("--info", a->info, "The database's info text (at most 1024 characters)");
  command->add_flag("--backup", a->backup, "Set the database's backup attribute");
  command->add_flag("--skip-blank", a->skipBlank, "Blank lines give no record");
  a->installOption = command->add_option(
      "--install", a->installUser, "Queue the database for this handheld user at the next HotSync");
  a->installOption->type_name("USER");
  for (const char* file : {"SOURCE", "--output", "--password-file"}) {
    fileOption(command->get_option(file));
  }
  command->callback([&exitCode, a] { exitCode = runConvert(*a); });
}

}  // namespace quillet::cli
