#ifndef QUILLET_TEXT_FAILURE_WORDS_H
#define QUILLET_TEXT_FAILURE_WORDS_H

#include <cstdint>
#include <span>
#include <string>

namespace quillet::text {

// One code of an operation family and what it means, in words for the user.
struct CodeWords {
  std::int32_t code;
  const char* words;
};

// The words for code in table, or nullptr when the table does not know it.
const char* wordsFor(std::span<const CodeWords> table, std::int32_t code);

// Why the library's conversion failed, from its QLT_CONV_ code (but for the install step's),
// and what to do about it.
std::string conversionFailure(std::int32_t status);

// Why the library cannot read a file as a database, from its QLT_OPEN_ code.
std::string openFailure(std::int32_t code);

}  // namespace quillet::text

#endif
