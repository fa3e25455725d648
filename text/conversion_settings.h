#ifndef QUILLET_TEXT_CONVERSION_SETTINGS_H
#define QUILLET_TEXT_CONVERSION_SETTINGS_H

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "api/quillet.h"
#include "platform/character_set.h"
#include "text/field_texts.h"
#include "text/library_form.h"

namespace quillet::text {

// What `quillet convert` was given: its texts as given, the field options' by field.
struct ConvertArguments {
  std::string source;
  std::optional<std::string> output;
  std::optional<std::string> name;
  bool firstLineLabels = false;
  FieldTexts labels, types, lengths, typeData;  // by field; nothing where none is given
  std::optional<std::string> password;          // in UTF-8, from its file
  std::string info;
  bool backup = false;
  bool skipBlank = false;
  std::optional<std::string> installUser;
};

// The character sets texts come in and go out in.
struct TextSets {
  const platform::CharacterSet* arguments = nullptr;  // of the command line's texts
  const platform::CharacterSet* device = nullptr;     // of the database's texts
  bool substitute = false;  // a character the device cannot hold becomes "?"
};

// Everything the library calls need, ready to pass.
struct ConversionSettings {
  ConversionOptions options;
  FieldTexts typeData;     // for QltDllSetTypeData, in the device's set
  std::string outputPath;  // as given to the library, before it names the file
  LabelSource labels = LabelSource::none;
  std::size_t givenFieldCount = 0;  // given labels: the field count they fix
};

// From the arguments to the ConversionOptions record, with nothing read or touched: every text
// checked against its slot and converted into the device's set, field numbers 1 to 20, type
// codes among the library's letters, lengths in digits, the default name from the source's file
// name cut at a character's boundary. Gives the settings, or what is wrong and what to do.
std::variant<ConversionSettings, std::string> conversionSettings(const ConvertArguments& arguments,
                                                                 const TextSets& sets);

}  // namespace quillet::text

#endif
