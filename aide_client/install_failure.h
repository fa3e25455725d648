#ifndef QUILLET_AIDE_CLIENT_INSTALL_FAILURE_H
#define QUILLET_AIDE_CLIENT_INSTALL_FAILURE_H

#include <cstdint>
#include <string>

#include "aide_client/install_facts.h"

namespace quillet::aide_client {

// Why a queue operation failed, and what to do, from the code it leaves in the last-error cell
// and from where the aide was looked for: the library's own codes as what was (or was not)
// found, our own aide's codes in words, any other aide's code as its number.
std::string installFailure(std::int32_t code, const InstallFacts& facts);

}  // namespace quillet::aide_client

#endif
