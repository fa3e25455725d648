// The step from `quillet convert`'s arguments to the ConversionOptions record: what each
// argument puts in which slot, in the device's character set, and which arguments are refused.
#include "text/conversion_settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <variant>

namespace {

namespace text = quillet::text;
namespace platform = quillet::platform;

// Arguments with a source path alone; what a row does not change keeps its default.
text::ConvertArguments source(const char* path) {
  text::ConvertArguments a;
  a.source = path;
  return a;
}

// One row of the table. A row that should succeed has a check and a null refusal; a row that
// should be refused has a null check and must give a refusal text, because the loop searches the
// message for it.
struct Case {
  const char* name;
  text::ConvertArguments arguments;
  const char* device;
  bool substitute;
  std::function<void(const text::ConversionSettings&)> check;  // null: refused
  const char* refusal;                                         // part of the refusal
};

// Runs each row through conversionSettings, with UTF-8 as the set of the arguments and the row's
// device set as the target, so that expected texts are written in the device's bytes.
TEST(ConversionSettingsTest, ArgumentsFillTheOptionsOrAreRefused) {
  // Builds a row's arguments in place: change edits a fresh copy, so no row affects another.
  const auto with = [](const char* path, auto change) {
    text::ConvertArguments a = source(path);
    change(a);
    return a;
  };
  // Sixteen two-byte characters, 32 bytes before the extension. It is static so that the check
  // below can read it without a capture.
  static const std::string e16 = [] {
    std::string name;
    for (int i = 0; i < 16; ++i) name += "\xC3\xA9";
    return name + ".csv";
  }();
  // Before the extension this is 32 bytes in UTF-8 (6 for the start, 26 for the x's) but 31
  // characters, hence 31 bytes in Windows-1252.
  const std::string utf8Long = "K\xC3\xB6ln-" + std::string(26, 'x') + ".csv";  // 31 bytes cut
  const Case cases[] = {
      {"defaults: the name from the file, t and 80 everywhere", source("shop/list.data.csv"),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) {
         // The folder and the last extension go, while the earlier dot stays: "shop/list.data.csv"
         // gives "list.data".
         EXPECT_STREQ(s.options.databaseName, "list.data");
         // Without an output argument the source path stands here whole, with its folder and
         // extension.
         EXPECT_STREQ(s.options.outputPath, "shop/list.data.csv");
         for (int i = 0; i < QLT_MAX_FIELDS; ++i) {
           EXPECT_STREQ(s.options.fieldTypes[i], "t");
           EXPECT_STREQ(s.options.fieldLengths[i], "80");
           EXPECT_STREQ(s.options.fieldLabels[i], "");
         }
         EXPECT_EQ(s.options.firstLineHasLabels, 0);
         EXPECT_EQ(s.options.installAfter, 0);
         EXPECT_EQ(s.labels, text::LabelSource::none);
       },
       nullptr},
      {"the name from a UTF-8 file name, in Windows-1252", source("/data/K\xC3\xB6ln.csv"),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) { EXPECT_STREQ(s.options.databaseName, "K\xF6ln"); },
       nullptr},
      {"a long UTF-8 name is cut at a character's boundary in a UTF-8 device", source(e16.c_str()),
       "UTF-8", false,
       [](const text::ConversionSettings& s) {
         // A cut at 31 bytes would keep the first half of the sixteenth character. The name stops
         // at 30 bytes instead, after 15 whole characters.
         EXPECT_EQ(std::string(s.options.databaseName), e16.substr(0, 30));  // 15 of the 16
       },
       nullptr},
      {"the default name keeps 31 Windows-1252 characters", source(utf8Long.c_str()),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) {
         // The limit applies after conversion. Cutting the 32 UTF-8 bytes at 31 first would lose
         // the last x.
         EXPECT_EQ(std::string(s.options.databaseName), "K\xF6ln-" + std::string(26, 'x'));
       },
       nullptr},
      {"every setting",
       with("a.csv",
            [](text::ConvertArguments& a) {
              a.output = "out/b";
              a.name = "Caf\xC3\xA9";
              a.firstLineLabels = true;
              // The literal is split because a hex escape takes all hex digits that follow:
              // without the break, the e would become part of \x9F.
              a.labels[1] =
                  "Stra\xC3\x9F"
                  "e";
              a.types[0] = "D";
              a.types[19] = "B";
              a.lengths[2] = "123";
              a.typeData[0] = "yyyy-mm-dd";
              a.password = "s\xC3\xA9same";
              // The euro sign takes three bytes in UTF-8 and the single byte 0x80 in Windows-1252.
              a.info = "Info \xE2\x82\xAC";
              a.backup = true;
              a.skipBlank = true;
              a.installUser = "Ann";
            }),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) {
         EXPECT_STREQ(s.options.databaseName, "Caf\xE9");
         EXPECT_STREQ(s.options.outputPath, "out/b");
         EXPECT_STREQ(s.options.fieldLabels[1],
                      "Stra\xDF"
                      "e");
         EXPECT_STREQ(s.options.fieldTypes[0], "D");
         EXPECT_STREQ(s.options.fieldTypes[19], "B");
         EXPECT_STREQ(s.options.fieldLengths[2], "123");
         // Type data is kept beside the options record, in optional entries, so a field that was
         // given none can be told from one with an empty text.
         EXPECT_EQ(*s.typeData[0], "yyyy-mm-dd");
         EXPECT_FALSE(s.typeData[1].has_value());
         EXPECT_STREQ(s.options.password, "s\xE9same");
         EXPECT_STREQ(s.options.infoText, "Info \x80");
         EXPECT_STREQ(s.options.userName, "Ann");
         // The one argument installUser fills two slots: the user name and this flag.
         EXPECT_EQ(s.options.installAfter, 1);
         EXPECT_EQ(s.options.firstLineHasLabels, 1);
         EXPECT_EQ(s.options.backupFlag, 1);
         EXPECT_EQ(s.options.skipBlankLines, 1);
         // This row also gives a label for the second field. The label is stored, yet the source
         // reported is the first line, so firstLineLabels outranks given labels here.
         EXPECT_EQ(s.labels, text::LabelSource::firstLine);
       },
       nullptr},
      {"given labels fix the field count at the last one",
       with("a.csv",
            [](text::ConvertArguments& a) {
              // Set out of order and with a gap at index 1, to show that the count comes from the
              // highest index and not from how many labels were given.
              a.labels[2] = "C";
              a.labels[0] = "A";
            }),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) {
         EXPECT_EQ(s.labels, text::LabelSource::given);
         // The highest index is 2, so the count is 2 + 1 = 3, although only two labels were given.
         EXPECT_EQ(s.givenFieldCount, 3u);
         EXPECT_STREQ(s.options.fieldLabels[2], "C");
       },
       nullptr},
      {"--substitute stores ? for a character the device lacks",
       with("a.csv", [](text::ConvertArguments& a) { a.info = "x\xC5\x81y"; }), "Windows-1252",
       true, [](const text::ConversionSettings& s) { EXPECT_STREQ(s.options.infoText, "x?y"); },
       nullptr},
      {"a 25-character label fits",
       with("a.csv", [](text::ConvertArguments& a) { a.labels[0] = std::string(25, 'L'); }),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) {
         // 25 is the longest label that fits, and the next two rows go past it. Refusals number
         // fields from 1, so index 1 is reported as --label 2. Twenty-six L's and an é are 28
         // bytes in UTF-8 but count as 27, their size in Windows-1252.
         EXPECT_EQ(std::string(s.options.fieldLabels[0]), std::string(25, 'L'));
       },
       nullptr},
      {"a 26-character label",
       with("a.csv", [](text::ConvertArguments& a) { a.labels[1] = std::string(26, 'L'); }),
       "Windows-1252", false, nullptr, "--label 2: the label has 26 characters; at most 25 fit"},
      {"a label is measured in the device's bytes",
       with("a.csv",
            [](text::ConvertArguments& a) { a.labels[0] = std::string(26, 'L') + "\xC3\xA9"; }),
       "Windows-1252", false, nullptr, "--label 1: the label has 27 characters"},
      {"a type word", with("a.csv", [](text::ConvertArguments& a) { a.types[0] = "Text"; }),
       "Windows-1252", false, nullptr,
       "--type 1=Text: give one of the type letters B, D, F, I, L, T, d or t"},
      {"a letter the library refuses",
       with("a.csv", [](text::ConvertArguments& a) { a.types[3] = "b"; }), "Windows-1252", false,
       nullptr, "--type 4=b: give one of the type letters"},
      {"a length that is no number",
       with("a.csv", [](text::ConvertArguments& a) { a.lengths[0] = "8a"; }), "Windows-1252", false,
       nullptr, "--length 1=8a: give a length of 1 to 3 digits"},
      {"an empty length", with("a.csv", [](text::ConvertArguments& a) { a.lengths[0] = ""; }),
       "Windows-1252", false, nullptr, "--length 1=: give a length of 1 to 3 digits"},
      {"a name of 32 characters",
       with("a.csv", [](text::ConvertArguments& a) { a.name = std::string(32, 'n'); }),
       "Windows-1252", false, nullptr, "--name: the database name has 32 characters; at most 31"},
      {"a name of 31 characters",
       with("a.csv", [](text::ConvertArguments& a) { a.name = std::string(31, 'n'); }),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) {
         // The longest name that fits. A name given with --name is refused when it is longer, as
         // the row above shows for 32 characters, whereas a default name taken from the file is
         // cut.
         EXPECT_EQ(std::string(s.options.databaseName), std::string(31, 'n'));
       },
       nullptr},
      {"a file name the device's set cannot hold gives no default name",
       source("data/\xE6\x9D\xB1\xE4\xBA\xAC.csv"), "Windows-1252", false, nullptr,
       "data/\xE6\x9D\xB1\xE4\xBA\xAC.csv: the database name taken from its file name holds "
       "U+6771, which Windows-1252 cannot hold; give a name with --name"},
      {"--name stands in for such a file name",
       with("\xE6\x9D\xB1\xE4\xBA\xAC.csv", [](text::ConvertArguments& a) { a.name = "Tokyo"; }),
       "Windows-1252", false,
       [](const text::ConversionSettings& s) { EXPECT_STREQ(s.options.databaseName, "Tokyo"); },
       nullptr},
      {"--substitute stores ? for its characters", source("\xE6\x9D\xB1\xE4\xBA\xAC.csv"),
       "Windows-1252", true,
       [](const text::ConversionSettings& s) { EXPECT_STREQ(s.options.databaseName, "??"); },
       nullptr},
      {"an empty name", with("a.csv", [](text::ConvertArguments& a) { a.name = ""; }),
       "Windows-1252", false, nullptr, "--name: the database name is empty"},
      {"a character the device lacks",
       with("a.csv", [](text::ConvertArguments& a) { a.info = "x\xC5\x81y"; }), "Windows-1252",
       false, nullptr, "--info: the info text holds U+0141, which Windows-1252 cannot hold"},
      {"a password of 26 characters",
       with("a.csv", [](text::ConvertArguments& a) { a.password = std::string(26, 'p'); }),
       "Windows-1252", false, nullptr, "--password-file: the password has 26 characters"},
      {"an empty password", with("a.csv", [](text::ConvertArguments& a) { a.password = ""; }),
       "Windows-1252", false, nullptr, "--password-file: its first line is empty"},
      {"an empty user", with("a.csv", [](text::ConvertArguments& a) { a.installUser = ""; }),
       "Windows-1252", false, nullptr, "--install: the user name is empty"},
      {"a 250-character output path",
       with("a.csv", [](text::ConvertArguments& a) { a.output = std::string(250, 'o'); }),
       "Windows-1252", false, nullptr, "the output path (name a shorter one with -o) has 250"},
      {"a 251-character source path", source(std::string(251, 's').c_str()), "Windows-1252", false,
       nullptr, "the source path has 251 characters; at most 250 fit"},
  };
  for (const Case& c : cases) {
    // Adds the row's name to any failure below, since the rows share the same assertions.
    SCOPED_TRACE(c.name);
    const text::TextSets sets{&platform::utf8Set(), platform::findCharacterSet(c.device),
                              c.substitute};
    const auto made = text::conversionSettings(c.arguments, sets);
    // The presence of a check decides which alternative of the result the row expects.
    if (c.check) {
      // The refusal is read only when this assertion fails, which is when the result holds a
      // string. The assertion also guards the std::get below, which would throw on the wrong
      // alternative.
      ASSERT_TRUE(std::holds_alternative<text::ConversionSettings>(made))
          << std::get<std::string>(made);
      c.check(std::get<text::ConversionSettings>(made));
    } else {
      // A failed ASSERT leaves the whole test, so the rows after this one do not run.
      ASSERT_TRUE(std::holds_alternative<std::string>(made));
      // The table holds only a part of each message, so this is a search and not a comparison.
      EXPECT_NE(std::get<std::string>(made).find(c.refusal), std::string::npos)
          << std::get<std::string>(made);
    }
  }
}

// A password the device's set cannot hold is refused without a word of it: the message says
// where the character stands, never the character, its bytes or its code point.
TEST(ConversionSettingsTest, PasswordRefusalsShowNoneOfItsCharacters) {
  // The last two fields are what the message must not contain. The code point has no prefix or
  // leading zeros, so that "141" is found in "U+0141" as well as in "0x141".
  struct PasswordCase {
    const char* name;
    const char* password;
    const char* device;
    const char* refusal;    // part of the refusal
    const char* character;  // the character refused, in UTF-8
    const char* codePoint;  // its code point in hex digits
  };
  // Positions count characters from 1. In the last row s is 1, é is 2 and the four-byte character
  // is 3, though it starts at the fourth byte. The middle row splits its literal so that the
  // digits 42 do not join the hex escape.
  const PasswordCase cases[] = {
      {"a letter Windows-1252 lacks", "x\xC5\x81y", "Windows-1252",
       "--password-file: the password holds a character that Windows-1252 cannot hold (character "
       "2); give the device's character set with --device-encoding, or choose a password of "
       "characters it holds",
       "\xC5\x81", "141"},
      {"the first character, in ISO-8859-1",
       "\xE2\x82\xAC"
       "42",
       "ISO-8859-1", "the password holds a character that ISO-8859-1 cannot hold (character 1)",
       "\xE2\x82\xAC", "20AC"},
      {"counted in characters, not bytes", "s\xC3\xA9\xF0\x9F\x98\x80!", "Windows-1252",
       "the password holds a character that Windows-1252 cannot hold (character 3)",
       "\xF0\x9F\x98\x80", "1F600"},
  };
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(c.name);
    text::ConvertArguments a = source("a.csv");
    a.password = c.password;
    // Substitution is off, so a character missing from the device's set has to end in a refusal.
    const text::TextSets sets{&platform::utf8Set(), platform::findCharacterSet(c.device), false};
    const auto made = text::conversionSettings(a, sets);
    ASSERT_TRUE(std::holds_alternative<std::string>(made));
    const std::string& refusal = std::get<std::string>(made);
    EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
    // The message is searched for the character's UTF-8 bytes, the form in which the password was
    // given.
    EXPECT_EQ(refusal.find(c.character), std::string::npos) << refusal;
    // Hex digits may be printed in either case, so both are searched for: "20AC" and "20ac", for
    // example.
    std::string lower = c.codePoint;
    for (char& digit : lower) digit = static_cast<char>(std::tolower(digit));
    EXPECT_EQ(refusal.find(c.codePoint), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find(lower), std::string::npos) << refusal;
  }
}

}  // namespace
