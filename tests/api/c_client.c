/* A plain C program using the public header and the shared library, as a desktop program in C
 * would: it must compile as C and link against the library's import library. */
#include <stdio.h>
#include <string.h>

#include "quillet.h"

static int failures = 0;

#define CHECK(condition)                                        \
  do {                                                          \
    if (!(condition)) {                                         \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                               \
    }                                                           \
  } while (0)

int main(void) {
  int32_t job;
  ConversionOptions options;
  ImportHeader header;

  CHECK(Quillet_Dll_Version == 101);
  CHECK(QltDllGetVersion() == 101);
  CHECK(QltDllLastError() == 0);
  CHECK(sizeof options == 2173);
  CHECK(sizeof header == 1868);
  CHECK(sizeof(RecordSlots) == 8);
  memset(&options, 0, sizeof options);

  job = QltDllPrep("c-client.csv");
  CHECK(job != 0);
  CHECK(QltDllSetType(job, 1, 'T') == 0);
  CHECK(QltDllSetType(job, 1, 'x') == QLT_SET_BAD_VALUE);
  CHECK(QltDllLastError() == QLT_SET_BAD_VALUE);
  CHECK(QltDllSetFieldLabel(job, 2, "Name") == 0);
  CHECK(QltDllSetTypeData(job, 21, "") == QLT_SET_BAD_INDEX);
  CHECK(QltDllAppendFile(job, "") == QLT_APPEND_NO_PATH);
  CHECK(QltDllReset(0) == 0);
  CHECK(QltDllSetType(job, 1, 'T') == QLT_SET_NO_JOB);

  if (failures == 0) printf("c client: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
