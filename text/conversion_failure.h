#ifndef QUILLET_TEXT_CONVERSION_FAILURE_H
#define QUILLET_TEXT_CONVERSION_FAILURE_H

#include <cstdint>
#include <string>

namespace quillet::text {

// Why the library's conversion failed, from its QLT_CONV_ code (but for the install step's),
// and what to do about it.
std::string conversionFailure(std::int32_t status);

}  // namespace quillet::text

#endif
