/* A plain C program using the public header and the shared library, as a desktop program in C
 * would: it must compile as C and link against the library's import library. */
#include <stdio.h>
#include <string.h>

#include "qlt.h"
#include "quillet.h"

/* Failed checks are counted rather than ending the program, so one run reports them all; main
   turns the count into the exit status. */
static int failures = 0;

/* The do-while makes the macro a single statement that takes a semicolon, so it also works as the
   body of an if with an else. #condition prints the check as it was written. */
#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

int main(void) {
  int32_t job;
  ConversionOptions options;
  ImportHeader header;

  /* The first number comes from the header at compile time, the second from the library at run
     time: a header and a library that do not belong together would differ here. */
  CHECK(Quillet_Dll_Version == 101);
  CHECK(QltDllGetVersion() == 101);
  CHECK(QltDllLastError() == 0);
  /* The sizes are part of the interface, since caller and library share these structures in
     memory. An odd size such as 2173 is possible only when the structure has no alignment above
     one byte. */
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
  /* The field number is refused even though the text given with it is empty. */
  CHECK(QltDllSetTypeData(job, 21, "") == QLT_SET_BAD_INDEX);
  CHECK(QltDllAppendFile(job, "") == QLT_APPEND_NO_PATH);
  CHECK(QltDllReset(0) == 0);
  /* The handle was good for this same call before the reset; afterwards it names no job. */
  CHECK(QltDllSetType(job, 1, 'T') == QLT_SET_NO_JOB);

  /* The main job from C: convert a small file, then read it back. */
  {
    /* Binary mode keeps the line ends as written; text mode on Windows would turn each \\n into
       \\r\\n and double the carriage returns. */
    FILE* source = fopen("c-client.csv", "wb");
    RecordSlots* slots;
    /* Room for the 8-byte header and two slots of 16 bytes: 40 bytes, or 10 elements. */
    int32_t block[(sizeof(RecordSlots) + 2 * 16) / sizeof(int32_t)]; /* aligned for the header */
    char packed[64];
    CHECK(source != NULL);
    if (source != NULL) {
      fputs("Name,Phone\r\nAnn,555\r\n\"Bob, Jr.\",\r\n", source);
      fclose(source);
    }
    job = QltDllPrep("c-client.csv");
    memset(&options, 0, sizeof options);
    options.firstLineHasLabels = 1;
    strcpy(options.databaseName, "From C");
    /* The path has no extension; the database is opened below with .pdb added. */
    strcpy(options.outputPath, "c-client-out");
    CHECK(QltDllConv(job, &options) == 0);
    CHECK(QltDllImportOpen("c-client-out.pdb", &header) == 0);
    CHECK(header.labelCount == 2);
    CHECK(strcmp(header.databaseName, "From C") == 0);
    CHECK(strcmp(header.fieldLabels[1], "Phone") == 0);
    slots = (RecordSlots*)(void*)block;
    slots->slotSize = 16;
    slots->slotCount = 2;
    CHECK(QltDllGetFirstRecord(slots) == 0);
    CHECK(strcmp(QLT_SLOT(slots, 0), "Ann") == 0 && strcmp(QLT_SLOT(slots, 1), "555") == 0);
    CHECK(QltDllGetNextRecordPacked(2, sizeof packed, packed) == 0);
    /* Packed texts follow one another, each with its NUL: \"Bob, Jr.\" fills bytes 0 to 7, its NUL
       is byte 8, and byte 9 is the NUL of the empty phone. */
    CHECK(strcmp(packed, "Bob, Jr.") == 0 && packed[9] == '\0');
    CHECK(QltDllGetNextRecord(slots) == QLT_RECORD_END);
    CHECK(QltDllImportClose() == 0);
    CHECK(QltDllReset(0) == 0);
    remove("c-client.csv");
    remove("c-client-out.pdb");
  }

  /* The text interface from C: a UTF-8 file with LF and semicolons, and its report. */
  {
    FILE* source = fopen("c-client.txt", "wb");
    qlt_convert_options convert;
    qlt_report report;
    CHECK(source != NULL);
    if (source != NULL) {
      fputs("Name;City\nAnn;K\xC3\xB6ln\n", source);
      fclose(source);
    }
    /* The init calls fill in the size fields, so they come before the fields are set. */
    qlt_convert_init(&convert);
    qlt_report_init(&report);
    CHECK(convert.size == sizeof convert && report.size == sizeof report);
    /* Neither encoding, separator nor output is given: the report says what was found in the text,
       and the database gets its path and name from the source's. */
    convert.source = "c-client.txt";
    convert.first_line_labels = 1;
    CHECK(qlt_convert(&convert, &report) == QLT_OK);
    CHECK(strcmp(report.encoding, "UTF-8") == 0 && report.separator == ';');
    CHECK(report.line_ends == QLT_LINES_LF && report.fields == 2 && report.records == 1);
    CHECK(strcmp(report.written, "c-client.pdb") == 0);
    CHECK(QltDllImportOpen("c-client.pdb", &header) == 0);
    CHECK(strcmp(header.databaseName, "c-client") == 0);
    CHECK(QltDllImportClose() == 0);
    remove("c-client.txt");
    remove("c-client.pdb");
  }

  /* The install group from C: its report, and a refusal before any aide is asked. */
  {
    qlt_install_report install;
    qlt_install_report_init(&install);
    CHECK(install.size == sizeof install);
    /* Neither a job nor the file c-client.pdb exists by now, but the missing user is what gets
       reported. */
    CHECK(qlt_install_file(NULL, "c-client.pdb", &install) == QLT_REFUSED);
    CHECK(install.result == QLT_REFUSED &&
          strcmp(install.message, "no user was named; give one") == 0);
  }

  if (failures == 0) printf("c client: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
