#ifndef QUILLET_PLATFORM_STOP_SIGNALS_H
#define QUILLET_PLATFORM_STOP_SIGNALS_H

namespace quillet::platform {

// Makes a write beyond the process's file-size limit fail like any other write (POSIX: EFBIG)
// instead of ending the program before it can report the failure.
void ignoreFileSizeLimitSignal();

// Holds the requests to stop the program until releaseStopSignals where a stop could leave a
// temporary file behind, so that a library call that writes files finishes and cleans up after
// itself first: on Windows, whose temporary files have names, Ctrl+C and Ctrl+Break at the
// console. On POSIX nothing is held: the files a stop could leave have no name, and the library
// holds interrupt, terminate and hang-up only for the moment it puts a finished file in place,
// so a stop ends the program at once. Requests that the program ignores stay ignored. False
// when the system refuses.
bool holdStopSignals();

// Ends the hold; gives the number of the signal that asked the program to stop meanwhile (the
// first one, when several did), to end the program with; 0 when none did.
int releaseStopSignals();

}  // namespace quillet::platform

#endif
