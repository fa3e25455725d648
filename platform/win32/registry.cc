/*
 * Reads a value of the current user's registry into the caller's buffer, and gives nothing if it
 * cannot be read or does not fit.
 */
#include "platform/registry.h"

#include <windows.h>

namespace quillet::platform {

std::optional<std::size_t> readUserValue(const char* key, const char* name, std::span<char> into) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Goes in as the room available and comes back as the bytes stored.
  DWORD size = static_cast<DWORD>(into.size());
  const LONG status =
      RegQueryValueExA(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(into.data()), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || size > into.size()) return std::nullopt;
  return size;
}

RegistryStore userRegistryStore() { return {"HKEY_CURRENT_USER", {}, {}}; }

}  // namespace quillet::platform
