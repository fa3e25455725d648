#ifndef QUILLET_AIDE_CLIENT_INSTALL_GROUP_H
#define QUILLET_AIDE_CLIENT_INSTALL_GROUP_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quillet::aide_client {

// What one operation of the install group gave: QLT_OK, QLT_REFUSED or QLT_FAILED; for a
// failure, the code the legacy export would leave in the last-error cell; what went wrong and
// what to do, in UTF-8, names escaped (escaped_text.h).
struct InstallOutcome {
  std::int32_t result = 0;
  std::int32_t code = 0;
  std::string message;
};

// Queues the file for the user, both named in UTF-8. The user's name must fit the library's
// 8-bit form and the file be one the library reaches and may read; a refusal of the file
// begins with its name.
InstallOutcome queueFile(std::string_view user, std::string_view file);

// Withdraws a queued file: both texts, in UTF-8, go to the aide as given once in its 8-bit form.
InstallOutcome withdrawFile(std::string_view user, std::string_view name);

// Hears the name of each user the aide lists, in UTF-8; fails when it lists none.
InstallOutcome listUsers(const std::function<void(const std::string&)>& hear);

}  // namespace quillet::aide_client

#endif
