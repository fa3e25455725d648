// The words `quillet` gives for each code the library returns or leaves in the last-error cell:
// one row a code, so that no code borrows another's text and none goes without its own.
#include "cli/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "aide_client/install_failure.h"
#include "quillet.h"
#include "text/failure_words.h"

namespace {

namespace cli = quillet::cli;

// Facts of an install aide at hand that lists users: nothing in them explains a failure, so the
// words come from the code alone.
quillet::aide_client::InstallFacts aideWithUsers() {
  quillet::aide_client::InstallFacts facts;
  facts.aideFile = "aide/InstAide.dll";
  facts.userCount = 1;
  facts.users = {"Ann"};
  return facts;
}

struct Row {
  const char* family;
  std::function<std::string(std::int32_t)> words;
  std::int32_t code;
  const char* text;  // exactly what the user reads
};

TEST(MessagesTest, EveryLibraryCodeHasItsOwnWords) {
  const auto open = [](std::int32_t code) { return quillet::text::openFailure(code); };
  const auto prep = [](std::int32_t code) { return cli::prepFailure(code); };
  const auto conversion = [](std::int32_t code) { return quillet::text::conversionFailure(code); };
  const auto install = [](std::int32_t code) {
    return quillet::aide_client::installFailure(code, aideWithUsers());
  };
  const Row rows[] = {
      {"open", open, QLT_OPEN_BYTE_ORDER, "this machine's byte order is not one the library knows"},
      {"open", open, QLT_OPEN_FILE, "the file cannot be opened"},
      {"open", open, QLT_OPEN_NO_MEMORY, "there is no memory for its record list"},
      {"open", open, QLT_OPEN_SHORT,
       "it is no database: shorter than a database header, or without records"},
      {"open", open, QLT_OPEN_LIST, "its record list is cut short"},
      {"open", open, QLT_OPEN_CREATOR,
       "it is not a quillet database (its creator is not \"Qlt1\")"},
      {"open", open, -7, "the library refused it with code -7"},

      {"prep", prep, QLT_PREP_NO_SOURCE, "no source file was named"},
      {"prep", prep, QLT_PREP_NO_MEMORY, "there is no memory for the job"},
      {"prep", prep, 3, "the library refused it with code 3"},

      {"conversion", conversion, QLT_CONV_NO_JOB,
       "the library lost the conversion job; run the command again"},
      {"conversion", conversion, QLT_CONV_NO_NAME,
       "the database name is empty; give one with --name"},
      {"conversion", conversion, QLT_CONV_BYTE_ORDER,
       "this machine's byte order is not one the library knows; convert on another machine"},
      {"conversion", conversion, QLT_CONV_SOURCE,
       "the source file cannot be read; check that it exists, is a file and may be read"},
      {"conversion", conversion, QLT_CONV_NO_MEMORY,
       "there is not enough memory; close other programs or split the source into smaller files"},
      {"conversion", conversion, QLT_CONV_TOO_MANY_RECORDS,
       "the source gives more than 65531 records, the most a database holds; split it into "
       "smaller files"},
      {"conversion", conversion, QLT_CONV_OUTPUT,
       "the database file cannot be written; check that its folder exists and may be written, "
       "that the disk has room, and that a file of that name is not read-only or open in another "
       "program (an older file of that name is left as it was)"},
      {"conversion", conversion, QLT_CONV_TOO_MANY_FIELDS,
       "the label line has more than 20 fields, the most a database holds; shorten it, or "
       "convert without --first-line-labels"},
      {"conversion", conversion, -9, "the library refused it with code -9"},

      // With an aide at hand the no-aide code can only mean it went missing in between.
      {"install", install, QLT_INSTALL_NO_AIDE,
       "the install aide could not be loaded; run the command again"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.words(row.code), row.text) << row.family << " code " << row.code;
  }
}

}  // namespace
