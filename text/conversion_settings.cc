#include "text/conversion_settings.h"

#include <cstring>
#include <string_view>

#include "text/escaped_text.h"
#include "text/utf8.h"

namespace quillet::text {
namespace {

using platform::CharacterSet;

// Longest texts of each setting: their slots in ConversionOptions, less the NUL.
constexpr std::size_t kLongestName = 31;  // the database header keeps no more
constexpr std::size_t kLongestSourcePath = QLT_SOURCE_PATH_MAX;
constexpr std::size_t kLongestOutputPath = QLT_OUTPUT_PATH_WIDTH - 1;
constexpr std::size_t kLongestUser = QLT_USER_WIDTH - 1;
constexpr std::size_t kLongestLabel = QLT_LABEL_WIDTH - 1;
constexpr std::size_t kLongestLength = QLT_LENGTH_WIDTH - 1;
constexpr std::size_t kLongestPassword = QLT_PASSWORD_WIDTH - 1;
constexpr std::size_t kLongestInfo = QLT_INFO_WIDTH - 1;
constexpr std::size_t kLongestTypeData = QLT_TYPE_DATA_MAX;

// The type letters the library accepts.
constexpr std::string_view kTypeLetters = "BDFILTdt";

// What a field gets when the command line gives it nothing.
constexpr const char* kDefaultTypeCode = "t";
constexpr const char* kDefaultLength = "80";

// A text's conversion into the device's set; the error names the setting.
struct Conversion {
  std::string bytes;
  std::string error;
};

Conversion inUtf8(std::string_view text, const CharacterSet& from, const std::string& what) {
  if (&from == &platform::utf8Set()) {
    if (isValidUtf8(text)) return {std::string(text), {}};
    return {{}, what + " is not valid UTF-8 text"};
  }
  const platform::Converted decoded = platform::decodeToUtf8(from, text);
  if (!decoded.complete()) return {{}, what + " is no " + from.name + " text"};
  return {decoded.bytes, {}};
}

constexpr const char* kOtherSetOrSubstitute =
    "give the device's character set with --device-encoding, or store such characters as \"?\" "
    "with --substitute";

// How a refusal points at the character the device's set cannot hold: by its code point, or,
// in a secret, by its place alone, so that the message tells nothing of the text.
enum class Pointing { codePoint, place };

// For a password "?" in a character's place is no remedy: no one would know to type it.
constexpr const char* kOtherSetOrOtherPassword =
    "give the device's character set with --device-encoding, or choose a password of "
    "characters it holds";

Conversion fromUtf8(const std::string& utf8, const TextSets& sets, const std::string& what,
                    const char* remedy = kOtherSetOrSubstitute,
                    Pointing pointing = Pointing::codePoint) {
  if (sets.device == &platform::utf8Set()) return {utf8, {}};
  const platform::Converted encoded = platform::encodeFromUtf8(*sets.device, utf8, sets.substitute);
  if (encoded.complete()) return {encoded.bytes, {}};
  if (encoded.unavailable) {
    return {{},
            std::string("this system cannot convert into ") + sets.device->name +
                "; give another --device-encoding"};
  }
  if (pointing == Pointing::place) {
    const std::size_t place =
        codePointCount(std::string_view(utf8).substr(0, encoded.failedAt)) + 1;
    return {{},
            what + " holds a character that " + sets.device->name + " cannot hold (character " +
                std::to_string(place) + "); " + remedy};
  }
  return {{},
          what + " holds " + codePointName(codePointAt(utf8, encoded.failedAt)) + ", which " +
              sets.device->name + " cannot hold; " + remedy};
}

// A command-line text in the device's set.
Conversion forDevice(std::string_view text, const TextSets& sets, const std::string& what) {
  if (sets.arguments == sets.device) return {std::string(text), {}};
  Conversion utf8 = inUtf8(text, *sets.arguments, what);
  if (!utf8.error.empty()) return utf8;
  return fromUtf8(utf8.bytes, sets, what);
}

std::string tooLong(const std::string& what, std::size_t size, std::size_t longest) {
  return what + " has " + std::to_string(size) + " characters; at most " + std::to_string(longest) +
         " fit";
}

// The source's file name without its folder and its extension, in the device's set, cut to
// what the header keeps without splitting a character. A name with a character the device's set
// cannot hold is refused (the user did not choose it, so --name is the remedy offered), unless
// --substitute stores it as "?".
Conversion nameOfSource(std::string_view path, const TextSets& sets) {
  std::string_view source = path;
  const std::size_t separator = source.find_last_of("\\/");
  if (separator != std::string_view::npos) source.remove_prefix(separator + 1);
  const std::size_t stop = source.rfind('.');
  if (stop != std::string_view::npos) source = source.substr(0, stop);
  const std::string what = escaped(path) + ": the database name taken from its file name";
  if (sets.arguments == sets.device && sets.device->asciiTransparent &&
      sets.device != &platform::utf8Set()) {
    return {std::string(source.substr(0, kLongestName)), {}};  // one byte a character
  }
  Conversion utf8 = inUtf8(source, *sets.arguments, what);
  if (!utf8.error.empty()) return {{}, utf8.error + "; give a name with --name"};
  std::string name;
  for (std::size_t i = 0; i < utf8.bytes.size();) {
    std::size_t length = 1;
    while (i + length < utf8.bytes.size() && isContinuationByte(utf8.bytes[i + length])) ++length;
    Conversion one = fromUtf8(utf8.bytes.substr(i, length), sets, what, "give a name with --name");
    if (!one.error.empty()) return one;
    if (name.size() + one.bytes.size() > kLongestName) break;
    name += one.bytes;
    i += length;
  }
  return {name, {}};
}

template <std::size_t Width>
void copyInto(char (&slot)[Width], std::string_view text) {
  static_assert(Width > 0);
  const std::size_t n = text.size() < Width ? text.size() : Width - 1;
  std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
}

// A checked text for a slot: converted, then measured.
std::string deviceText(std::string_view text, const TextSets& sets, const std::string& what,
                       std::size_t longest, std::string& out) {
  Conversion converted = forDevice(text, sets, what);
  if (!converted.error.empty()) return converted.error;
  if (converted.bytes.size() > longest) return tooLong(what, converted.bytes.size(), longest);
  out = std::move(converted.bytes);
  return {};
}

// The database's name: --name's, or the source file's name without its extension.
std::string settleName(const ConvertArguments& a, const TextSets& sets,
                       ConversionOptions& options) {
  std::string name;
  if (a.name) {
    if (a.name->empty()) return "--name: the database name is empty; give one";
    if (auto error = deviceText(*a.name, sets, "--name: the database name", kLongestName, name);
        !error.empty()) {
      return error;
    }
  } else {
    Conversion derived = nameOfSource(a.source, sets);
    if (!derived.error.empty()) return derived.error;
    name = std::move(derived.bytes);
  }
  copyInto(options.databaseName, name);
  return {};
}

std::string settleOutputPath(const ConvertArguments& a, ConversionSettings& s) {
  s.outputPath = a.output.value_or(a.source);
  if (s.outputPath.size() > kLongestOutputPath) {
    return tooLong("the output path (name a shorter one with -o)", s.outputPath.size(),
                   kLongestOutputPath);
  }
  copyInto(s.options.outputPath, s.outputPath);
  return {};
}

// Field i's label, type code, length and type data, checked in that order.
std::string settleField(int i, const ConvertArguments& a, const TextSets& sets,
                        ConversionSettings& s) {
  ConversionOptions& options = s.options;
  const std::string number = std::to_string(i + 1);
  std::string label;
  if (a.labels[i]) {
    if (auto error = deviceText(*a.labels[i], sets, "--label " + number + ": the label",
                                kLongestLabel, label);
        !error.empty()) {
      return error;
    }
    if (!label.empty()) s.givenFieldCount = static_cast<std::size_t>(i) + 1;
  }
  copyInto(options.fieldLabels[i], label);
  const std::string type = a.types[i].value_or(kDefaultTypeCode);
  if (type.size() != 1 || kTypeLetters.find(type[0]) == std::string_view::npos) {
    return "--type " + number + "=" + escaped(type) +
           ": give one of the type letters B, D, F, I, L, T, d or t";
  }
  copyInto(options.fieldTypes[i], type);
  const std::string length = a.lengths[i].value_or(kDefaultLength);
  if (length.empty() || length.size() > kLongestLength ||
      length.find_first_not_of("0123456789") != std::string::npos) {
    return "--length " + number + "=" + escaped(length) + ": give a length of 1 to 3 digits";
  }
  copyInto(options.fieldLengths[i], length);
  if (s.typeData[i]) {
    std::string data;
    if (auto error = deviceText(*s.typeData[i], sets, "--type-data " + number + ": the type data",
                                kLongestTypeData, data);
        !error.empty()) {
      return error;
    }
    s.typeData[i] = std::move(data);
  }
  return {};
}

std::string settleFields(const ConvertArguments& a, const TextSets& sets, ConversionSettings& s) {
  s.typeData = a.typeData;
  for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
    if (auto error = settleField(i, a, sets, s); !error.empty()) return error;
  }
  return {};
}

// The password, read from its file in UTF-8: refused by its place alone when the device's set
// lacks a character of it.
std::string settlePassword(const ConvertArguments& a, const TextSets& sets,
                           ConversionOptions& options) {
  if (!a.password) return {};
  if (a.password->empty()) {
    return "--password-file: its first line is empty; put the password on the first line";
  }
  Conversion password = fromUtf8(*a.password, sets, "--password-file: the password",
                                 kOtherSetOrOtherPassword, Pointing::place);
  if (!password.error.empty()) return password.error;
  if (password.bytes.size() > kLongestPassword) {
    return tooLong("--password-file: the password", password.bytes.size(), kLongestPassword);
  }
  copyInto(options.password, password.bytes);
  return {};
}

std::string settleInfo(const ConvertArguments& a, const TextSets& sets,
                       ConversionOptions& options) {
  std::string info;
  if (auto error = deviceText(a.info, sets, "--info: the info text", kLongestInfo, info);
      !error.empty()) {
    return error;
  }
  copyInto(options.infoText, info);
  return {};
}

// The user the written database is queued for, when one is given, kept as given.
std::string settleInstall(const ConvertArguments& a, ConversionOptions& options) {
  if (!a.installUser) return {};
  if (a.installUser->empty()) {
    return "--install: the user name is empty; give a user as `quillet users` lists them";
  }
  if (a.installUser->size() > kLongestUser) {
    return tooLong("--install: the user name", a.installUser->size(), kLongestUser);
  }
  copyInto(options.userName, *a.installUser);
  options.installAfter = 1;
  return {};
}

}  // namespace

std::variant<ConversionSettings, std::string> conversionSettings(const ConvertArguments& a,
                                                                 const TextSets& sets) {
  ConversionSettings s;
  ConversionOptions& options = s.options;
  std::memset(&options, 0, sizeof options);
  if (a.source.size() > kLongestSourcePath) {
    return tooLong("the source path", a.source.size(), kLongestSourcePath);
  }
  // Each step checks its texts and fills its slots; the first refusal is the answer.
  if (auto error = settleName(a, sets, options); !error.empty()) return error;
  if (auto error = settleOutputPath(a, s); !error.empty()) return error;
  if (auto error = settleFields(a, sets, s); !error.empty()) return error;
  if (auto error = settlePassword(a, sets, options); !error.empty()) return error;
  if (auto error = settleInfo(a, sets, options); !error.empty()) return error;
  if (auto error = settleInstall(a, options); !error.empty()) return error;
  options.firstLineHasLabels = a.firstLineLabels ? 1 : 0;
  options.backupFlag = a.backup ? 1 : 0;
  options.skipBlankLines = a.skipBlank ? 1 : 0;
  s.labels = a.firstLineLabels       ? LabelSource::firstLine
             : s.givenFieldCount > 0 ? LabelSource::given
                                     : LabelSource::none;
  return s;
}

}  // namespace quillet::text
