/*
 * Sets and deletes values under the current user's real registry, and notes in values_ what it set
 * so that the destructor can delete it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/test_registry.h"

namespace quillet::test {

namespace {

void deleteValue(const char* key, const char* name) {
  HKEY opened = nullptr;
  // A key that cannot be opened, such as a missing one, leaves nothing to do.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  RegDeleteValueA(opened, name);
  RegCloseKey(opened);
}

}  // namespace

TestRegistry::TestRegistry() {
  deleteValue(kOwnCoreKey, "Path");
  deleteValue(kDesktopCoreKey, "Path");
}

TestRegistry::~TestRegistry() {
  for (const auto& [key, values] : values_) {
    for (const auto& [name, value] : values) deleteValue(key.c_str(), name.c_str());
  }
}

void TestRegistry::set(const char* key, const char* name, const std::string& value) {
  // Noted before the registry is touched: if a call below fails, the destructor merely tries to
  // delete a value that is not there.
  values_[key][name] = value;
  HKEY opened = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot create the registry key " << key;
    return;
  }
  // The size of REG_SZ data includes the NUL, so a text of 4 characters is stored as 5 bytes.
  const LONG status =
      RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1));
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) ADD_FAILURE() << "cannot set " << name << " under " << key;
}

void TestRegistry::remove(const char* key, const char* name) {
  deleteValue(key, name);
  values_[key].erase(name);
}

}  // namespace quillet::test
