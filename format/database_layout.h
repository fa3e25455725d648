#ifndef QUILLET_FORMAT_DATABASE_LAYOUT_H
#define QUILLET_FORMAT_DATABASE_LAYOUT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillet::format {

// Where things stand in a database file, shared by the writer and the reader. Offsets count
// bytes from the start of the file (or of the named part); every multi-byte number is big-endian.
//
//   0          header, kHeaderSize bytes
//   78         record list, kEntrySize bytes per record
//   78 + 8N    two zero bytes
//   80 + 8N    application-info block, kAppInfoSize bytes
//   then       the N record bodies in list order, with no gaps

inline constexpr std::size_t kMaxFields = 20;  // fields of a database; every per-field table has 20

inline constexpr std::size_t kHeaderSize = 78;
// The reader insists on this many bytes before it looks at the header: the header and the first
// two bytes after it.
inline constexpr std::size_t kHeaderReadSize = 80;

inline constexpr std::size_t kHeaderNameAt = 0;
inline constexpr std::size_t kNameSize = 32;  // a name of 32 characters has no terminating zero
inline constexpr std::size_t kHeaderAttributesAt = 32;    // 16-bit
inline constexpr std::size_t kHeaderVersionAt = 34;       // 16-bit
inline constexpr std::size_t kHeaderCreationDateAt = 36;  // 32-bit
inline constexpr std::size_t kHeaderModificationDateAt = 40;
inline constexpr std::size_t kHeaderBackupDateAt = 44;
inline constexpr std::size_t kHeaderModificationNumberAt = 48;
inline constexpr std::size_t kHeaderAppInfoOffsetAt = 52;
inline constexpr std::size_t kHeaderSortInfoOffsetAt = 56;
inline constexpr std::size_t kHeaderTypeAt = 60;
inline constexpr std::size_t kHeaderCreatorAt = 64;
inline constexpr std::size_t kHeaderUniqueIdSeedAt = 68;
inline constexpr std::size_t kHeaderNextRecordListAt = 72;
inline constexpr std::size_t kHeaderRecordCountAt = 76;  // 16-bit, unsigned

inline constexpr std::uint16_t kBackupAttribute = 0x0008;
inline constexpr std::uint32_t kFixedDate = 0x35353535;  // all three dates; the clock is never read
inline constexpr std::string_view kQuilletCreator = "Qlt1";

inline constexpr std::size_t kRecordListAt = kHeaderSize;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kEntryOffsetAt = 0;      // 32-bit offset of the record's body
inline constexpr std::size_t kEntryAttributesAt = 4;  // flags in the high, category in the low bits
inline constexpr std::size_t kEntryUniqueIdAt = 5;    // 24-bit, most significant byte first
inline constexpr std::size_t kUniqueIdSize = 3;
inline constexpr std::uint32_t kMaxUniqueId = 0xFFFFFF;
inline constexpr std::uint8_t kCategoryMask = 0x0F;
inline constexpr std::size_t kCategoryCount = 16;

inline constexpr std::size_t kListGapSize = 2;  // the zero word between list and app-info block
inline constexpr std::size_t kAppInfoSize = 428;

// The record count is 16 bits wide, and four records are not data.
inline constexpr std::size_t kSpecialRecordCount = 4;
inline constexpr std::size_t kMaxRecords = 65535;
inline constexpr std::size_t kMaxDataRecords = kMaxRecords - kSpecialRecordCount;  // 65531

// Every record body starts with this marker; the fields follow it.
inline constexpr std::size_t kRecordMarkerSize = 6;
inline constexpr std::array<unsigned char, kRecordMarkerSize> kRecordMarker = {0xFF, 0xFF, 0xFF,
                                                                               0x01, 0xFF, 0x00};
// After the marker: one 00, then per field its index byte, its text and a 00; then this byte.
inline constexpr unsigned char kFieldListEnd = 0xFF;

// What a record is: the number in the low four bits of its attribute byte. The database's own
// category table names them (see kCategoryNames in app_info_block.h).
enum class RecordCategory : std::uint8_t {
  kUnfiled = 0,
  kFieldLabels = 1,
  kDataRecords = 2,
  kDataRecordsFout = 3,  // never written, never returned
  kPreferences = 4,
  kDataType = 5,
  kFieldLengths = 6,
};

// The category of a record-list entry from its attribute byte; the flag bits play no part.
constexpr RecordCategory categoryOf(std::uint8_t attributes) {
  return static_cast<RecordCategory>(attributes & kCategoryMask);
}

// List positions of the records the conversion writes; data record r stands at kFirstDataPosition
// + r. A record's unique ID is its list position plus 1.
inline constexpr std::size_t kLabelsPosition = 0;
inline constexpr std::size_t kPreferencesPosition = 1;
inline constexpr std::size_t kTypesPosition = 2;
inline constexpr std::size_t kLengthsPosition = 3;
inline constexpr std::size_t kFirstDataPosition = 4;

}  // namespace quillet::format

#endif
