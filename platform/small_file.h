#ifndef QUILLET_PLATFORM_SMALL_FILE_H
#define QUILLET_PLATFORM_SMALL_FILE_H

#include <cstddef>
#include <optional>
#include <string>

namespace quillet::platform {

// The most a settings file (the registry file outside Windows, an aide's users file) may hold.
inline constexpr std::size_t kSettingsFileLimit = 1024 * 1024;

// Reads the whole of the regular file at path when it holds at most limit bytes, never waiting
// on a FIFO or reading a device. Nothing when it does not exist, is no regular file (with
// refuseLink: or is a link), holds more, or a read fails; then *why (if given) says which.
std::optional<std::string> readSmallFile(const char* path, std::size_t limit, bool refuseLink,
                                         std::string* why = nullptr);

}  // namespace quillet::platform

#endif
