#include "platform/stop_signals.h"

#include <signal.h>
#include <windows.h>

namespace quillet::platform {
namespace {

// The console's handler runs on a thread of its own.
volatile LONG requested = 0;

BOOL WINAPI holdRequest(DWORD event) {
  // Closing the console, logging off and shutting down cannot be held off for long: the system
  // ends the program anyway, so they take their usual course.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedCompareExchange(&requested, event == CTRL_C_EVENT ? SIGINT : SIGBREAK, 0);
  return TRUE;
}

}  // namespace

// Windows has no file-size limit signal.
void ignoreFileSizeLimitSignal() {}

bool holdStopSignals() { return SetConsoleCtrlHandler(holdRequest, TRUE) != 0; }

int releaseStopSignals() {
  SetConsoleCtrlHandler(holdRequest, FALSE);
  return static_cast<int>(InterlockedExchange(&requested, 0));
}

}  // namespace quillet::platform
