/*
 * quillet's text interface: delimited text of any common dialect into handheld databases, for
 * programs not bound to the legacy records of quillet.h. Its conventions:
 *
 *  1. Texts are NUL-terminated UTF-8 (unless qlt_convert_options.texts_encoding names another
 *     set); file names are the caller's own. The library converts each text into the
 *     database's character set itself.
 *  2. Every struct begins with its own size, set by its _init function, so that a later
 *     library can grow it and still serve a program built against this header.
 *  3. No process-wide state: conversions on separate threads run side by side.
 *  4. Messages say what is wrong and what to do; they name settings as the command-line tool
 *     spells them (--columns for `columns`, --label 3 for `labels[2]`), so every front end
 *     gives the same advice.
 */
#ifndef QUILLET_QLT_H
#define QUILLET_QLT_H

#include <stddef.h>
#include <stdint.h>

#include "quillet.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Results of qlt_convert. */
#define QLT_OK 0
#define QLT_REFUSED 1   /* the options or the source were refused: nothing was written */
#define QLT_FAILED 2    /* the system failed (a read, a write, memory): nothing was written */
#define QLT_CHANGED 3   /* the source changed while it was read (see the message) */
#define QLT_CANCELLED 4 /* the progress callback asked to stop: nothing was written */
#define QLT_END 5       /* qlt_next_record: no record is left */
#define QLT_INEXACT                                                            \
  6 /* qlt_write_csv: written, but what the notices name will not convert back \
     */

/* The most records a database holds; with split, the most each part holds. */
#define QLT_MAX_RECORDS 65531

/* How a detected setting came to be (qlt_report). */
#define QLT_GIVEN 0   /* the options named it */
#define QLT_FOUND 1   /* read from the source */
#define QLT_ASSUMED 2 /* nothing in the source decided it */
#define QLT_MARKED 3  /* the source's byte-order mark named it */

/* The line ends a source used (qlt_report.line_ends). */
#define QLT_LINES_NONE 0 /* a single line without an end */
#define QLT_LINES_CRLF 1
#define QLT_LINES_LF 2
#define QLT_LINES_CR 3
#define QLT_LINES_MIXED 4

/* Hears of records written; give nonzero to go on, 0 to cancel. */
typedef int(QLT_CALL* qlt_progress_fn)(void* context, uint32_t done, uint32_t total);
/* Hears each warning (kind 0) and refusal (kind 1), one line each, once the conversion ends. */
typedef void(QLT_CALL* qlt_notice_fn)(void* context, int32_t kind, const char* message);
/* Hears one row as it would be stored (with qlt_convert_options.check): its number among the
 * data rows from 1 (0 for the label row), and count cells of UTF-8, each ended by a NUL. */
typedef void(QLT_CALL* qlt_row_fn)(void* context, uint32_t row, uint32_t count,
                                   const char* const* cells);

typedef struct qlt_convert_options {
  uint32_t size;               /* sizeof(qlt_convert_options), set by qlt_convert_init */
  const char* source;          /* the text file to read */
  const char* output;          /* the database file, made .pdb, or a folder; NULL: beside source */
  const char* name;            /* database name, at most 31 characters; NULL: source's name */
  const char* encoding;        /* the source's character set; NULL: found */
  const char* device_encoding; /* the database's character set; NULL: Windows-1252 */
  const char* separator;       /* one character, or "tab"; NULL: a first line sep=X (then
                                  dropped), else found among , ; tab | */
  const char* columns;         /* "1,3,5-7" or "Name,Phone"; NULL: every column */
  const char* labels[QLT_MAX_FIELDS];    /* NULL or "" for none */
  const char* types[QLT_MAX_FIELDS];     /* one of B D F I L T d t; NULL: t */
  const char* lengths[QLT_MAX_FIELDS];   /* 1 to 3 digits; NULL: 80 */
  const char* type_data[QLT_MAX_FIELDS]; /* NULL for none */
  const char* info;                      /* the database's info text; NULL for none */
  const char* password;                  /* NULL for none */
  const char* password_file;  /* a file whose first line is the password; NULL for none */
  const char* texts_encoding; /* the set of this struct's texts; NULL: UTF-8 */
  int32_t first_line_labels;  /* the first row holds the labels */
  int32_t drop_extra_columns; /* keep the first 20 of more columns */
  int32_t drop_extra_cells;   /* drop cells beyond the field count */
  int32_t substitute;         /* store what the device's set cannot hold as "?" */
  int32_t skip_blank;         /* blank rows give no record */
  int32_t backup;             /* set the database's backup attribute */
  int32_t raw;                /* the source is in the legacy form: CR LF, commas, device bytes */
  qlt_progress_fn progress;   /* NULL: none */
  qlt_notice_fn notice;       /* NULL: none */
  void* context;              /* given to progress, notice and row */
  /* Added in 1.2; zero keeps what earlier libraries did. */
  int32_t check;        /* read and check the source, fill the report, give rows; write nothing */
  int32_t no_clobber;   /* refuse when the database file exists already */
  int32_t quote_none;   /* every double quote is text: no cell is quoted */
  qlt_row_fn row;       /* with check: hears the label row and the first data rows; NULL: none */
  uint32_t rows_wanted; /* with check and row: the data rows to give; 0: 5 */
  int32_t split; /* more than QLT_MAX_RECORDS records: write NAME-1.pdb, NAME-2.pdb, ... (names
                    numbered too), each with the labels and up to QLT_MAX_RECORDS records */
} qlt_convert_options;

typedef struct qlt_report {
  uint32_t size;            /* sizeof(qlt_report), set by qlt_report_init */
  int32_t result;           /* as qlt_convert returns it */
  char encoding[32];        /* the source's character set, as "UTF-8" */
  int32_t encoding_origin;  /* QLT_GIVEN, QLT_FOUND, QLT_ASSUMED (too little text to tell) or
                               QLT_MARKED */
  char separator;           /* between cells */
  int32_t separator_origin; /* QLT_GIVEN or QLT_FOUND */
  int32_t line_ends;        /* QLT_LINES_ */
  uint32_t rows;            /* data rows read, up to the last that is not blank */
  uint32_t fields;          /* fields of the database written */
  uint32_t records;         /* records of the database written */
  int32_t library_code;     /* a QLT_CONV_ code when the conversion itself failed */
  uint32_t row, column;     /* where the first problem is, from 1; 0 where it names none */
  char message[1024];       /* the first problem, or "" */
  char written[1024];       /* the database file, as the caller named it */
  /* Added in 1.2. */
  uint32_t parts;          /* databases written (with check: that would be); split makes more */
  char last_written[1024]; /* with more than one part, the last one's file; else as written */
} qlt_report;

QLT_API void QLT_CALL qlt_convert_init(qlt_convert_options* options);
QLT_API void QLT_CALL qlt_report_init(qlt_report* report);

/* Reads the source, decides its dialect, and writes the database beside its target, which it
 * replaces only when the whole is written (with no_clobber, refuses when a file is there). With
 * check, stops before writing: the report says what a conversion would decide and make, and the
 * row callback hears the rows as they would be stored. Fills report (when not NULL) and gives
 * QLT_OK or another result above. Nothing is queued for a handheld (see QltDllInstallOneFile). */
QLT_API int32_t QLT_CALL qlt_convert(const qlt_convert_options* options, qlt_report* report);

/* Reading a database back. Any number may be open at once, on any threads. */
typedef struct qlt_database qlt_database;

typedef struct qlt_read_options {
  uint32_t size;               /* sizeof(qlt_read_options), set by qlt_read_init */
  const char* path;            /* the database file */
  const char* device_encoding; /* the set its texts are in; NULL: Windows-1252 */
  int32_t raw;                 /* give the texts as the file holds them, unconverted */
} qlt_read_options;

/* What the database holds besides its records. Texts are UTF-8 (bytes that are no character of
 * the device's set come as \xNN) unless raw, whole, and valid until qlt_close. */
typedef struct qlt_database_info {
  uint32_t size; /* sizeof(qlt_database_info), set by the caller */
  const char* name;
  char type[5], creator[5]; /* four characters each */
  uint32_t attributes;      /* of the header; 0x0008 is the backup attribute */
  uint32_t fields;          /* labels */
  uint32_t records;         /* data records */
  const char* labels[QLT_MAX_FIELDS];
  const char* types[QLT_MAX_FIELDS]; /* the type letter, then the type data */
  const char* lengths[QLT_MAX_FIELDS];
  const char* info;
  const char* password_digest; /* "" without a password */
} qlt_database_info;

/* One data record: its fields while they come in order, whole, valid until the next call. */
typedef struct qlt_record {
  uint32_t size;            /* sizeof(qlt_record), set by the caller */
  uint32_t number;          /* from 1 */
  uint32_t count;           /* fields; the database's others are empty */
  const char* const* texts; /* count texts, each ended by a NUL */
  const uint32_t* lengths;  /* their lengths in bytes */
  uint32_t undecodable;     /* bytes given as \xNN, in all of them */
} qlt_record;

QLT_API void QLT_CALL qlt_read_init(qlt_read_options* options);

/* Opens the database and reads its front. Gives QLT_OK and the database in *database, or
 * QLT_REFUSED (not a database of this library) or QLT_FAILED, with report's message. */
QLT_API int32_t QLT_CALL qlt_open(const qlt_read_options* options, qlt_database** database,
                                  qlt_report* report);
QLT_API int32_t QLT_CALL qlt_info(qlt_database* database, qlt_database_info* info);
/* The next data record: QLT_OK, QLT_END after the last, or QLT_FAILED for a damaged one. */
QLT_API int32_t QLT_CALL qlt_next_record(qlt_database* database, qlt_record* record);
QLT_API void QLT_CALL qlt_close(qlt_database* database);

/* Hears the next bytes of the text written; give nonzero to go on, 0 to stop (a failed write). */
typedef int(QLT_CALL* qlt_write_fn)(void* context, const char* bytes, uint32_t size);

typedef struct qlt_csv_options {
  uint32_t size;           /* sizeof(qlt_csv_options), set by qlt_csv_init */
  const char* encoding;    /* the text's character set; NULL: UTF-8; unused for a raw database */
  int32_t lf;              /* end lines with LF alone; 0: CR LF */
  int32_t byte_order_mark; /* start with the set's byte-order mark (UTF-8 and UTF-16 only) */
  qlt_write_fn write;      /* hears the text, in pieces of up to 64 KiB */
  qlt_notice_fn notice;    /* hears each label or record that will not convert back as it is */
  void* context;           /* given to write and notice */
} qlt_csv_options;

QLT_API void QLT_CALL qlt_csv_init(qlt_csv_options* options);

/* Writes the database as comma-separated text (RFC 4180): the labels on the first line, for a
 * conversion with first-line labels, then the records not yet read with qlt_next_record. Gives
 * QLT_OK; QLT_INEXACT when written but a notice named what would not convert back as it is;
 * QLT_REFUSED (the options, or a database without fields that has records: nothing written);
 * or QLT_FAILED (a damaged record, where the text stops, or a write that failed). */
QLT_API int32_t QLT_CALL qlt_write_csv(qlt_database* database, const qlt_csv_options* options,
                                       qlt_report* report);

/* The install group (added in 1.2): files queued for a handheld user's next HotSync through the
 * install aide of the desktop software, or quillet's own, as QltDllInstallOneFile,
 * QltDllRemoveInstallFile and QltGetPalmUsers do, with UTF-8 texts and each call's own message
 * in place of the last-error cell. Texts the aide takes in the library's 8-bit form (on Windows
 * the ANSI code page) are converted here; one with a character that form lacks is refused. */
typedef struct qlt_install_report {
  uint32_t size;      /* sizeof(qlt_install_report), set by qlt_install_report_init */
  int32_t result;     /* as the call returns it */
  int32_t aide_code;  /* with QLT_FAILED, what QltDllLastError would give after the legacy call:
                         QLT_INSTALL_NO_AIDE, QLT_INSTALL_FAILED (no users) or the aide's own code
                         (0 for qlt_list_users); else 0 */
  uint32_t users;     /* qlt_list_users: the names heard */
  char message[4096]; /* what went wrong and what to do, or "" */
} qlt_install_report;

/* Hears one user's name, UTF-8, as the aide lists it. */
typedef void(QLT_CALL* qlt_user_fn)(void* context, const char* name);

QLT_API void QLT_CALL qlt_install_report_init(qlt_install_report* report);

/* Queues file for user. Gives QLT_OK; QLT_REFUSED (a name missing or outside the 8-bit form, a
 * file that is missing, a folder or unreadable: a refusal of the file begins with its name), or
 * QLT_FAILED (no install aide with users, or the aide refused: the message says why). */
QLT_API int32_t QLT_CALL qlt_install_file(const char* user, const char* file,
                                          qlt_install_report* report);

/* Withdraws the file queued for user under name; results as qlt_install_file. */
QLT_API int32_t QLT_CALL qlt_withdraw_file(const char* user, const char* name,
                                           qlt_install_report* report);

/* Gives each user's name to user_fn, in the aide's order: QLT_OK, or QLT_FAILED when it lists
 * none (the message says why). */
QLT_API int32_t QLT_CALL qlt_list_users(qlt_user_fn user_fn, void* context,
                                        qlt_install_report* report);

#ifdef __cplusplus
}
#endif

#endif
