#ifndef QUILLET_FORMAT_APP_INFO_BLOCK_H
#define QUILLET_FORMAT_APP_INFO_BLOCK_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/database_layout.h"
#include "platform/buffered_file.h"

namespace quillet::format {

inline constexpr std::size_t kCategoryNameSize = 16;

// The names the category table gives the record categories 0 to 6; slots 7 to 15 stay empty.
inline constexpr std::array<std::string_view, 7> kCategoryNames = {
    "Unfiled",     "FieldLabels", "DataRecords", "DataRecordsFout",
    "Preferences", "DataType",    "FieldLengths"};

static_assert(
    [] {
      for (const std::string_view name : kCategoryNames) {
        if (name.size() >= kCategoryNameSize) return false;
      }
      return true;
    }(),
    "every category name fits its slot with a terminating zero");

using CategoryName = std::array<char, kCategoryNameSize>;

// The category table's name slots: each name followed by zeros.
constexpr std::array<CategoryName, kCategoryCount> standardCategoryNames() {
  std::array<CategoryName, kCategoryCount> slots{};
  for (std::size_t i = 0; i < kCategoryNames.size(); ++i) {
    for (std::size_t j = 0; j < kCategoryNames[i].size(); ++j) slots[i][j] = kCategoryNames[i][j];
  }
  return slots;
}

// The 428-byte application-info block in its file layout, numbers in host order. Bytes 0 to 275
// are the handheld's standard category table, the rest belong to this kind of database. A
// default-made block holds every value a database carries.
struct AppInfoBlock {
  std::uint16_t renamedCategories = 0;  // set of user-edited names: none
  std::array<CategoryName, kCategoryCount> categoryNames = standardCategoryNames();
  std::uint8_t categoryIds[kCategoryCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::uint8_t lastUniqueId = 15;
  std::uint8_t padding = 0;
  std::uint16_t tableVersion = 3;  // bytes 00 03
  std::uint8_t reserved[2] = {};
  std::uint32_t reservedNumber = 0;
  std::uint8_t zeros[132] = {};
  std::uint8_t trailer[3][4] = {{0xFF, 0, 0, 0}, {0xFF, 0, 0, 0}, {0xFF, 0, 0, 0}};
};
static_assert(offsetof(AppInfoBlock, renamedCategories) == 0);
static_assert(offsetof(AppInfoBlock, categoryNames) == 2);
static_assert(offsetof(AppInfoBlock, categoryIds) == 258);
static_assert(offsetof(AppInfoBlock, lastUniqueId) == 274);
static_assert(offsetof(AppInfoBlock, padding) == 275);
static_assert(offsetof(AppInfoBlock, tableVersion) == 276);
static_assert(offsetof(AppInfoBlock, reserved) == 278);
static_assert(offsetof(AppInfoBlock, reservedNumber) == 280);
static_assert(offsetof(AppInfoBlock, zeros) == 284);
static_assert(offsetof(AppInfoBlock, trailer) == 416);
static_assert(sizeof(AppInfoBlock) == kAppInfoSize);

// Writes the block's 428 bytes, its numbers (at 0, 276 and 280) in file order. False when the
// writer does not take the bytes.
bool writeAppInfo(const AppInfoBlock& block, platform::BufferedWriter& out);

}  // namespace quillet::format

#endif
