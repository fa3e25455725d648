// Every number of the public header that a caller compares with or sizes a buffer by, against
// the number itself. Programs calling the library are compiled with these numbers, or written
// in languages that never see this header; a renumbered code or a moved limit breaks them all,
// so each one is written out here as a literal, not taken from the header.
#include <gtest/gtest.h>

#include <cstdint>

#include "api/quillet.h"

namespace {

struct Pinned {
  const char* name;
  std::int64_t header;  // the macro's value
  std::int64_t number;  // what callers rely on
};

#define PINNED(macro, number) \
  { #macro, (macro), (number) }

TEST(InterfaceNumbers, EveryCodeAndLimitHasItsNumber) {
  const Pinned table[] = {
      // The version cell at load, and the fields of a database.
      PINNED(QLT_VERSION, 101),
      PINNED(QLT_MAX_FIELDS, 20),

      // Text slots, each with its NUL, and the longest texts kept.
      PINNED(QLT_NAME_WIDTH, 33),
      PINNED(QLT_USER_WIDTH, 51),
      PINNED(QLT_LABEL_WIDTH, 26),
      PINNED(QLT_TYPE_WIDTH, 9),
      PINNED(QLT_LENGTH_WIDTH, 4),
      PINNED(QLT_PASSWORD_WIDTH, 26),
      PINNED(QLT_INFO_WIDTH, 1025),
      PINNED(QLT_OUTPUT_PATH_WIDTH, 250),
      PINNED(QLT_DIGEST_WIDTH, 26),
      PINNED(QLT_TEXT_WIDTH, 1025),
      PINNED(QLT_TYPE_DATA_MAX, 1024),
      PINNED(QLT_SOURCE_PATH_MAX, 250),

      // QltDllPrep, through the last-error cell.
      PINNED(QLT_PREP_NO_SOURCE, 1),
      PINNED(QLT_PREP_NO_MEMORY, 2),

      // QltDllSetFieldLabel, QltDllSetType, QltDllSetTypeData.
      PINNED(QLT_SET_NO_JOB, 1),
      PINNED(QLT_SET_BAD_INDEX, 2),
      PINNED(QLT_SET_BAD_VALUE, 3),

      // QltDllAppendFile.
      PINNED(QLT_APPEND_NO_PATH, 1),
      PINNED(QLT_APPEND_NO_JOB, 2),
      PINNED(QLT_APPEND_OPEN_FILE, 5),
      PINNED(QLT_APPEND_OPEN_SOURCE, 6),
      PINNED(QLT_APPEND_WRITE, 7),

      // QltDllConv.
      PINNED(QLT_CONV_NO_JOB, 2),
      PINNED(QLT_CONV_NO_NAME, -1),
      PINNED(QLT_CONV_BYTE_ORDER, -2),
      PINNED(QLT_CONV_SOURCE, -3),
      PINNED(QLT_CONV_NO_MEMORY, -4),
      PINNED(QLT_CONV_TOO_MANY_RECORDS, -5),
      PINNED(QLT_CONV_OUTPUT, -6),
      PINNED(QLT_CONV_TOO_MANY_FIELDS, -7),
      PINNED(QLT_CONV_INSTALL, -8),

      // QltDllImportOpen.
      PINNED(QLT_OPEN_BYTE_ORDER, -2),
      PINNED(QLT_OPEN_FILE, -3),
      PINNED(QLT_OPEN_NO_MEMORY, -4),
      PINNED(QLT_OPEN_SHORT, -10),
      PINNED(QLT_OPEN_LIST, -11),
      PINNED(QLT_OPEN_CREATOR, -12),

      // The four record functions.
      PINNED(QLT_RECORD_NULL, -1),
      PINNED(QLT_RECORD_FIELD_COUNT, -2),
      PINNED(QLT_RECORD_SLOT_SIZE, -3),
      PINNED(QLT_RECORD_NONE, -4),
      PINNED(QLT_RECORD_DAMAGED, -5),
      PINNED(QLT_RECORD_END, -8),
      PINNED(QLT_RECORD_NO_CURRENT, -9),
      PINNED(QLT_RECORD_NO_ROOM, -3),

      // QltDllGetOneFieldType.
      PINNED(QLT_TYPE_NONE, -1),
      PINNED(QLT_TYPE_DAMAGED, -2),
      PINNED(QLT_TYPE_BAD_FIELD, -3),
      PINNED(QLT_TYPE_NO_ROOM, -4),

      // QltDllInstallOneFile and QltDllRemoveInstallFile.
      PINNED(QLT_INSTALL_NO_AIDE, -1),
      PINNED(QLT_INSTALL_FAILED, -2),
      PINNED(QLT_REMOVE_FAILED, -3),
  };
  for (const Pinned& p : table) {
    EXPECT_EQ(p.header, p.number) << p.name;
  }
}

#undef PINNED

}  // namespace
