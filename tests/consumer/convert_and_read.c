/* Converts a small comma-separated file into a database, reads it back and prints what it
 * holds: the first job of a desktop program that uses the library. Works in the current folder. */
#include <stdio.h>
#include <string.h>

#include "quillet.h"

/* Takes the library through one full round: writes a source file, prepares and converts a job,
   then opens the database and walks its records to the end. The two halves meet only in
   people.pdb. The first failed step ends the program with status 1. */
#define FIELDS 3
#define SLOT_SIZE 64

static int fail(const char* what, int32_t status) {
  fprintf(stderr, "convert_and_read: %s failed with %d\n", what, (int)status);
  return 1;
}

int main(void) {
  static const char source_text[] =
      "Name,Phone,City\r\n"
      "Ann,555-0101,\"Lyon, France\"\r\n"
      "Bob,,Oslo\r\n";
  FILE* source = fopen("people.csv", "wb");
  if (source == NULL || fputs(source_text, source) < 0 || fclose(source) != 0) {
    fprintf(stderr, "convert_and_read: people.csv: cannot be written\n");
    return 1;
  }

  int32_t job = QltDllPrep("people.csv");
  /* Job 0 means failure; the reason comes from a separate call. */
  if (job == 0) return fail("QltDllPrep", QltDllLastError());
  ConversionOptions options;
  memset(&options, 0, sizeof options);
  options.firstLineHasLabels = 1;
  strcpy(options.databaseName, "People");
  strcpy(options.outputPath, "people");
  for (int i = 0; i < FIELDS; ++i) {
    strcpy(options.fieldTypes[i], "t");
    strcpy(options.fieldLengths[i], "40");
  }
  int32_t status = QltDllConv(job, &options);
  /* Comes before the status check, so it runs after a failed conversion too. */
  QltDllReset(0);
  if (status != 0) return fail("QltDllConv", status);

  ImportHeader header;
  status = QltDllImportOpen("people.pdb", &header);
  if (status != 0) return fail("QltDllImportOpen", status);
  printf("%s (library version %d)\n", header.databaseName, (int)QltDllGetVersion());
  for (int i = 0; i < header.labelCount; ++i) {
    printf("%s%s", i == 0 ? "" : " | ", header.fieldLabels[i]);
  }
  printf("\n");

  /* The bytes member reserves 3 * 64 = 192 bytes beyond RecordSlots for the field texts, and the
     union keeps that storage aligned for the struct. */
  union {
    RecordSlots slots;
    char bytes[sizeof(RecordSlots) + FIELDS * SLOT_SIZE];
  } record;
  record.slots.slotSize = SLOT_SIZE;
  record.slots.slotCount = FIELDS;
  for (status = QltDllGetFirstRecord(&record.slots); status == 0;
       status = QltDllGetNextRecord(&record.slots)) {
    for (int i = 0; i < FIELDS; ++i) {
      printf("%s%s", i == 0 ? "" : " | ", QLT_SLOT(&record.slots, i));
    }
    printf("\n");
  }
  QltDllImportClose();
  /* Any nonzero status ends the loop, but only QLT_RECORD_END means the records ran out. */
  if (status != QLT_RECORD_END) return fail("reading the records", status);
  return 0;
}
