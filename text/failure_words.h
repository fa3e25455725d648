#ifndef QUILLET_TEXT_FAILURE_WORDS_H
#define QUILLET_TEXT_FAILURE_WORDS_H

#include <cstdint>
#include <string>

namespace quillet::text {

// Why the library's conversion failed, from its QLT_CONV_ code (but for the install step's),
// and what to do about it.
std::string conversionFailure(std::int32_t status);

// Why the library cannot read a file as a database, from its QLT_OPEN_ code.
std::string openFailure(std::int32_t code);

}  // namespace quillet::text

#endif
