/*
 * Our own install aide, InstAide.dll, for machines without the handheld's desktop software.
 * It offers the five exports that quillet looks up, with the platform's standard calling
 * convention (stdcall on 32-bit Windows) and plain names, and a sixth that tells it from other
 * aides. It keeps its state as files in its own folder:
 *
 *   users.txt          the handheld users, one name a line, in order (blank lines skipped,
 *                      blanks around names dropped; a regular file of at most 1 MiB)
 *   <user>/Install/    the files queued for installation on that user's handheld
 *   reported-path.txt  optional: its first line is reported by PltGetPath instead of the path
 *                      of users.txt (tests use it to hand callers unusual paths)
 */
#ifndef QUILLET_OWN_AIDE_INST_AIDE_H
#define QUILLET_OWN_AIDE_INST_AIDE_H

#include <stdint.h>

#if defined(_WIN32)
#define PLT_CALL __stdcall
#define PLT_API
#else
#define PLT_CALL
#define PLT_API __attribute__((visibility("default")))
#endif

/* The one path kind the aide knows: the path of its users file, inside its own folder. */
#define PLT_PATH_USERS 2

/* Results of PltGetPath. */
#define PLT_PATH_BAD_KIND (-1)  /* a kind other than PLT_PATH_USERS, or a null argument */
#define PLT_PATH_NO_ROOM (-2)   /* the buffer is too small; *size is set to the size needed */
#define PLT_PATH_NO_FOLDER (-3) /* the aide cannot tell its own folder */

/* Results of PltGetUser below 1. */
#define PLT_USER_NONE 0       /* no user with that index, or a null argument */
#define PLT_USER_NO_ROOM (-1) /* the buffer is too small; *size is set to the size needed */

/* Results of PltInstallFile and PltRemoveInstallFile. */
#define PLT_OK 0
#define PLT_UNKNOWN_USER 1    /* the user is not in users.txt */
#define PLT_UNREADABLE_FILE 2 /* the file to queue cannot be read */
#define PLT_NOT_QUEUED 3      /* no file of that name is queued for the user */
#define PLT_BAD_NAME 4        /* a missing or empty text, or a name that is no plain file name */
#define PLT_QUEUE_FAILED 5    /* the user's queue cannot be written or changed */

/* What QuilletAideVersion returns: an aide with this export gives the codes above. */
#define QUILLET_AIDE_VERSION 1

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the path of the given kind, NUL-terminated, into buffer (*size bytes). Returns 0 and
 * sets *size to the bytes written, or a PLT_PATH_ code. */
PLT_API int32_t PLT_CALL PltGetPath(int32_t kind, char* buffer, int32_t* size);

/* Returns the number of handheld users. */
PLT_API int32_t PLT_CALL PltGetUserCount(void);

/* Writes the name of user number index (from 0), NUL-terminated, into buffer (*size bytes).
 * Returns the bytes written with the NUL, or a PLT_USER_ code. */
PLT_API int32_t PLT_CALL PltGetUser(int32_t index, char* buffer, int32_t* size);

/* Returns QUILLET_AIDE_VERSION: only our own aide has this export. */
PLT_API int32_t PLT_CALL QuilletAideVersion(void);

/* Copies the file at path into the user's queue, replacing a queued file of the same name (the
 * copy takes its place only when complete). A file that is the queued one already stays as it
 * is. Returns PLT_OK or a failure code. */
PLT_API int32_t PLT_CALL PltInstallFile(const char* user, const char* path);

/* Withdraws the queued file named like the last part of file (a name or a path) from the
 * user's queue. Returns PLT_OK or a failure code. */
PLT_API int32_t PLT_CALL PltRemoveInstallFile(const char* user, const char* file);

#ifdef __cplusplus
}
#endif

#endif
