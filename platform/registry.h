#ifndef QUILLET_PLATFORM_REGISTRY_H
#define QUILLET_PLATFORM_REGISTRY_H

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace quillet::platform {

// Reads the value `name` under `key` of the current user's registry into `into`, whatever the
// value's type, and gives the number of bytes stored. Gives nothing when the key or the value
// is missing or the value does not fit. Nothing is written to the registry.
//
// On Windows this is HKEY_CURRENT_USER, opened with query-value access only. Elsewhere it is a
// text file of our own (the file named by QUILLET_REGISTRY, by default registry.ini in the
// user's configuration folder): keys and value names match without regard to case, and a
// value reads as its text followed by a NUL, as a Windows string value does. The file is read
// only when it is a regular file of at most kSettingsFileLimit bytes; otherwise it has no
// values.
std::optional<std::size_t> readUserValue(const char* key, const char* name, std::span<char> into);

// Where readUserValue looks, for telling people.
struct RegistryStore {
  std::string place;    // "HKEY_CURRENT_USER", or the path of the registry file
  std::string namedBy;  // what chose the file ("QUILLET_REGISTRY", ...); empty on Windows
  std::string problem;  // why it gives no values (missing, refused) in words; empty if none
};
RegistryStore userRegistryStore();

}  // namespace quillet::platform

#endif
