/*
 * quillet: tables between desktop programs and the handheld record database.
 *
 * This header is the library's whole public contract. Its conventions:
 *
 *  1. Every function takes and returns 32-bit values only (integers or pointers) and uses the
 *     platform's standard calling convention: stdcall on 32-bit Windows, the plain C convention
 *     elsewhere. Names are plain; on Windows each one stands at a fixed export ordinal.
 *  2. Texts are NUL-terminated 8-bit strings, passed through without any character-set
 *     conversion. In the records below every text sits in a fixed-width slot: a slot of n bytes
 *     holds at most n - 1 characters and their NUL.
 *  3. The caller owns every buffer and record it passes. The library keeps no pointer to them
 *     after a call returns.
 *  4. 0 means success everywhere. Each operation family has its own table of codes below; the
 *     job and install operations also leave a code in the last-error cell (QltDllLastError).
 *  5. All of the library's state is process-wide and unlocked: call it from one thread at a time.
 *  6. A job handle is an opaque nonzero 32-bit value; 0 means "no job". A handle stays valid until
 *     the next QltDllReset and is never given out again afterwards.
 */
#ifndef QUILLET_H
#define QUILLET_H

#include <stdint.h>

#if defined(_WIN32)
#define QLT_CALL __stdcall
#if defined(QUILLET_BUILDING)
/* The module-definition file exports the library's names; nothing is marked dllexport. */
#define QLT_API
#define QLT_DATA extern
#else
#define QLT_API
#define QLT_DATA extern __declspec(dllimport)
#endif
#else
#define QLT_CALL
#define QLT_API __attribute__((visibility("default")))
#define QLT_DATA extern __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define QLT_MAX_FIELDS 20 /* fields of a database; field indexes run 1..20 */
#define QLT_VERSION 101   /* value of Quillet_Dll_Version at load */

/* Widths of the text slots, each including its NUL. */
#define QLT_NAME_WIDTH 33
#define QLT_USER_WIDTH 51
#define QLT_LABEL_WIDTH 26
#define QLT_TYPE_WIDTH 9
#define QLT_LENGTH_WIDTH 4
#define QLT_PASSWORD_WIDTH 26
#define QLT_INFO_WIDTH 1025
#define QLT_OUTPUT_PATH_WIDTH 250
#define QLT_DIGEST_WIDTH 26
#define QLT_TEXT_WIDTH 1025     /* the longest text read back, and so the largest record slot */
#define QLT_TYPE_DATA_MAX 1024  /* characters of type data per field */
#define QLT_SOURCE_PATH_MAX 250 /* characters of a job's source path kept */

#pragma pack(push, 1)

/* Settings of one conversion, filled by the caller. Flags: 0 no, anything else yes. */
typedef struct ConversionOptions {
  int16_t firstLineHasLabels;        /* the source's first line holds the field labels */
  int16_t backupFlag;                /* set the database's backup attribute */
  int16_t skipBlankLines;            /* blank source lines give no record */
  int16_t installAfter;              /* queue the written file for userName */
  char databaseName[QLT_NAME_WIDTH]; /* must not be empty; the header keeps 31 characters */
  char userName[QLT_USER_WIDTH];     /* handheld user for the install step */
  char fieldLabels[QLT_MAX_FIELDS][QLT_LABEL_WIDTH]; /* empty: none given */
  char fieldTypes[QLT_MAX_FIELDS][QLT_TYPE_WIDTH];   /* only the first 4 characters count */
  char fieldLengths[QLT_MAX_FIELDS][QLT_LENGTH_WIDTH];
  char password[QLT_PASSWORD_WIDTH];      /* empty: none; stored only as a digest */
  char infoText[QLT_INFO_WIDTH];          /* carriage returns become blanks, in place */
  char outputPath[QLT_OUTPUT_PATH_WIDTH]; /* empty: "quillet.pdb" */
} ConversionOptions;

/* What QltDllImportOpen reports of an open database. */
typedef struct ImportHeader {
  int32_t labelCount; /* labels read, 0..20 */
  char databaseName[QLT_NAME_WIDTH];
  char fieldLabels[QLT_MAX_FIELDS][QLT_LABEL_WIDTH];
  char fieldTypes[QLT_MAX_FIELDS][QLT_TYPE_WIDTH]; /* the start of each type text */
  char fieldLengths[QLT_MAX_FIELDS][QLT_LENGTH_WIDTH];
  char passwordDigest[QLT_DIGEST_WIDTH]; /* decimal digest, empty without a password */
  char infoText[QLT_INFO_WIDTH];
} ImportHeader;

/* Slots for one record: slotCount slots of slotSize bytes follow these 8 bytes directly. */
typedef struct RecordSlots {
  int32_t slotSize;  /* 1..1025 */
  int32_t slotCount; /* 1..20, the number of fields asked for */
} RecordSlots;

#pragma pack(pop)

/* Address of slot i of a RecordSlots block. */
#define QLT_SLOT(slots, i) \
  ((char*)(slots) + sizeof(RecordSlots) + (size_t)(i) * (size_t)(slots)->slotSize)

/* Codes of QltDllPrep (read through QltDllLastError; QltDllPrep itself returns 0). */
#define QLT_PREP_NO_SOURCE 1 /* source path missing or empty */
#define QLT_PREP_NO_MEMORY 2 /* no memory for the job */

/* Codes of QltDllSetFieldLabel, QltDllSetType and QltDllSetTypeData. */
#define QLT_SET_NO_JOB 1    /* the handle names no live job */
#define QLT_SET_BAD_INDEX 2 /* field index outside 0..20 */
#define QLT_SET_BAD_VALUE 3 /* label over 25, letter not accepted, type data over 1024 */

/* Codes of QltDllAppendFile. */
#define QLT_APPEND_NO_PATH 1     /* path missing or empty */
#define QLT_APPEND_NO_JOB 2      /* the handle names no live job */
#define QLT_APPEND_OPEN_FILE 5   /* the file to append cannot be opened */
#define QLT_APPEND_OPEN_SOURCE 6 /* the job's source file cannot be opened */
#define QLT_APPEND_WRITE 7       /* copying failed; the source file is left as it was */

/* Codes of QltDllConv. */
#define QLT_CONV_NO_JOB 2              /* the handle names no live job */
#define QLT_CONV_NO_NAME (-1)          /* databaseName is empty */
#define QLT_CONV_BYTE_ORDER (-2)       /* the host's byte order is not recognised */
#define QLT_CONV_SOURCE (-3)           /* the source file cannot be opened for reading */
#define QLT_CONV_NO_MEMORY (-4)        /* no memory for a record's room or the record list */
#define QLT_CONV_TOO_MANY_RECORDS (-5) /* more than 65531 records; nothing written */
#define QLT_CONV_OUTPUT (-6)           /* the output cannot be written; an older file stays */
#define QLT_CONV_TOO_MANY_FIELDS (-7)  /* first-line labels: more than 20 fields */
#define QLT_CONV_INSTALL (-8)          /* written, but queuing it for the user failed */

/* Codes of QltDllImportOpen. */
#define QLT_OPEN_BYTE_ORDER (-2) /* the host's byte order is not recognised */
#define QLT_OPEN_FILE (-3)       /* the file cannot be opened */
#define QLT_OPEN_NO_MEMORY (-4)  /* no memory for the record list */
#define QLT_OPEN_SHORT (-10)     /* shorter than 80 bytes, or no records */
#define QLT_OPEN_LIST (-11)      /* the record list is cut short */
#define QLT_OPEN_CREATOR (-12)   /* the creator is not "Qlt1" */

/* Codes of the four record functions. */
#define QLT_RECORD_NULL (-1)        /* slots or buffer is null */
#define QLT_RECORD_FIELD_COUNT (-2) /* field count outside 1..20 */
#define QLT_RECORD_SLOT_SIZE (-3)   /* slot size outside 1..1025 (slot functions) */
#define QLT_RECORD_NONE (-4)        /* first record: no data record, or nothing open */
#define QLT_RECORD_DAMAGED (-5)     /* the record does not start with its marker */
#define QLT_RECORD_END (-8)         /* next record: no further data record */
#define QLT_RECORD_NO_CURRENT (-9)  /* next record: no current record */
#define QLT_RECORD_NO_ROOM (-3)     /* packed: buffer size below 1; nothing written */

/* Codes of QltDllGetOneFieldType. */
#define QLT_TYPE_NONE (-1)      /* no DataType record, or nothing open */
#define QLT_TYPE_DAMAGED (-2)   /* the DataType record does not start with its marker */
#define QLT_TYPE_BAD_FIELD (-3) /* field number outside 1..20 */
#define QLT_TYPE_NO_ROOM (-4)   /* size below 1 or no destination; nothing written */

/* Codes of QltDllInstallOneFile and QltDllRemoveInstallFile. */
#define QLT_INSTALL_NO_AIDE (-1) /* the install aide could not be loaded */
#define QLT_INSTALL_FAILED (-2)  /* no users, or (install) the aide refused */
#define QLT_REMOVE_FAILED (-3)   /* the aide refused to withdraw the file */

/* The version cell, 101 at load. The library never writes it. */
QLT_DATA int32_t Quillet_Dll_Version;

/* Returns the current value of Quillet_Dll_Version and sets the last-error cell to 0. */
QLT_API int32_t QLT_CALL QltDllGetVersion(void);

/* Returns the last-error cell: the code the last status-storing operation left. Changes nothing. */
QLT_API int32_t QLT_CALL QltDllLastError(void);

/* Makes a job for the source text file at sourcePath (its first 250 characters), with creator
 * code "Qlt1". Returns the job's handle, or 0 with the code in the last-error cell. */
QLT_API int32_t QLT_CALL QltDllPrep(const char* sourcePath);

/* Releases every job and its texts, whatever the argument. Returns 0. */
QLT_API int32_t QLT_CALL QltDllReset(int32_t ignored);

/* Stores a label (at most 25 characters) for field index 1..20; index 0 empties all labels.
 * Returns a QLT_SET_ code, also left in the last-error cell. */
QLT_API int32_t QLT_CALL QltDllSetFieldLabel(int32_t handle, int32_t index, const char* label);

/* Stores a type letter (low 8 bits: one of B D F I L T d t) for field index 1..20, or for all
 * fields with index 0. Returns a QLT_SET_ code, also left in the last-error cell. */
QLT_API int32_t QLT_CALL QltDllSetType(int32_t handle, int32_t index, uint32_t letter);

/* Stores type data (at most 1024 characters) for field index 1..20; index 0 empties all.
 * The conversion appends it to the field's type code. Returns a QLT_SET_ code. */
QLT_API int32_t QLT_CALL QltDllSetTypeData(int32_t handle, int32_t index, const char* text);

/* Appends the bytes of the file at path to the job's source file, then deletes that file.
 * Both files are held open without sharing while it runs. On failure the source file is left
 * as it was and the file to append stays. Returns a QLT_APPEND_ code. */
QLT_API int32_t QLT_CALL QltDllAppendFile(int32_t handle, const char* path);

/* Converts the job's source text into a database file as the options say, and queues it for
 * installation when installAfter is set. Returns 0, QLT_CONV_NO_JOB or a QLT_CONV_ code. */
QLT_API int32_t QLT_CALL QltDllConv(int32_t handle, ConversionOptions* options);

/* Opens a database file for reading and fills the header. Returns 0 or a QLT_OPEN_ code. */
QLT_API int32_t QLT_CALL QltDllImportOpen(const char* path, ImportHeader* header);

/* Closes the database open for reading, if any. Returns 0. */
QLT_API int32_t QLT_CALL QltDllImportClose(void);

/* Reads the first (or the next) data record into slots. Returns 0 or a QLT_RECORD_ code. */
QLT_API int32_t QLT_CALL QltDllGetFirstRecord(RecordSlots* slots);
QLT_API int32_t QLT_CALL QltDllGetNextRecord(RecordSlots* slots);

/* Reads the first (or the next) data record as fieldCount consecutive NUL-terminated texts
 * into a buffer of bufferSize bytes. Returns 0 or a QLT_RECORD_ code. A bufferSize below 1 is
 * refused like a bad slot size: QLT_RECORD_NO_ROOM (-3), nothing written, and the iteration
 * ends as after any other failure (a next-record call then gives QLT_RECORD_NO_CURRENT). */
QLT_API int32_t QLT_CALL QltDllGetFirstRecordPacked(int32_t fieldCount, int32_t bufferSize,
                                                    char* buffer);
QLT_API int32_t QLT_CALL QltDllGetNextRecordPacked(int32_t fieldCount, int32_t bufferSize,
                                                   char* buffer);

/* Copies the whole type text of field 1..20 (type code and type data, at most 1024
 * characters) into destination of size bytes. Returns 0 or a QLT_TYPE_ code. A size below 1
 * (or a null destination) gives QLT_TYPE_NO_ROOM before anything else, with nothing written. */
QLT_API int32_t QLT_CALL QltDllGetOneFieldType(char* destination, int32_t size,
                                               int32_t fieldNumber);

/* Writes the handheld users' names, joined by ",", into buffer (capacity bytes). Returns the
 * number of names written; 0 with an empty text when none can be listed. */
QLT_API int32_t QLT_CALL QltGetPalmUsers(char* buffer, int32_t capacity);

/* Writes the name of user number index (from 0) into buffer (size bytes). Returns the install
 * aide's positive result, or 0 with an empty text. */
QLT_API int32_t QLT_CALL QltGetOnePalmUser(int32_t index, char* buffer, int32_t size);

/* Queues the file at path for installation on user's handheld. Returns 0 or a QLT_INSTALL_
 * code; on failure the last-error cell holds -1, -2 or the install aide's own code. */
QLT_API int32_t QLT_CALL QltDllInstallOneFile(const char* user, const char* path);

/* Withdraws a queued file: the two texts go to the install aide unchanged (user, file name).
 * Returns 0, QLT_INSTALL_NO_AIDE, QLT_INSTALL_FAILED or QLT_REMOVE_FAILED. */
QLT_API int32_t QLT_CALL QltDllRemoveInstallFile(const char* first, const char* second);

#ifdef __cplusplus
}
#endif

#endif /* QUILLET_H */
