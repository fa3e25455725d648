#include "platform/stop_signals.h"

#include <signal.h>
#include <time.h>

namespace quillet::platform {
namespace {

sigset_t saved;

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void ignoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

bool holdStopSignals() {
  const sigset_t set = stopSignals();
  return sigprocmask(SIG_BLOCK, &set, &saved) == 0;
}

int releaseStopSignals() {
  // Takes every held signal, so that none ends the program once the old mask is back.
  const sigset_t set = stopSignals();
  const timespec now{};
  int first = 0;
  for (int taken; (taken = sigtimedwait(&set, nullptr, &now)) > 0;) {
    if (first == 0) first = taken;
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  return first;
}

}  // namespace quillet::platform
