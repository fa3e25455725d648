// Registry values that only Windows can hold: other types than text, text without its NUL.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "aide_client/desktop_folder.h"
#include "tests/support/desktop_fixture.h"

namespace {

using quillet::aide_client::findDesktopFolder;
using quillet::test::kDesktopCoreKey;
using quillet::test::kOwnCoreKey;

// Stores exactly the bytes given and adds no NUL, so the caller decides whether the value ends in
// one. A failed ASSERT leaves only this function, not the test that called it.
void setRaw(const char* key, DWORD type, const std::string& bytes) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                            nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(opened, "Path", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(opened);
}

class RegistryValue : public quillet::test::DesktopTest {
 protected:
  // setRaw writes past the registry helper, so the value is taken away here.
  ~RegistryValue() override { registry.removePath(kOwnCoreKey); }
};

TEST_F(RegistryValue, AValueWithoutNulCountsAsAbsent) {
  setRaw(kOwnCoreKey, REG_BINARY, "C:\\Unterminated");
  registry.setPath(kDesktopCoreKey, "C:\\Pilot Desktop");
  EXPECT_EQ(findDesktopFolder(), "C:\\Pilot Desktop");
}

TEST_F(RegistryValue, TheTypeOfAValueIsNotExamined) {
  // The length is given because a string made from the literal alone would stop before the NUL:
  // nine characters and the NUL make 10, and in the value below eleven and the NUL make 12.
  setRaw(kOwnCoreKey, REG_BINARY, std::string("C:\\Binary\0", 10));
  EXPECT_EQ(findDesktopFolder(), "C:\\Binary");
  quillet::aide_client::forgetDesktopFolders();
  setRaw(kOwnCoreKey, REG_EXPAND_SZ, std::string("%TEMP%\\Palm\0", 12));
  EXPECT_EQ(findDesktopFolder(), "%TEMP%\\Palm") << "read as it stands, not expanded";
}

}  // namespace
