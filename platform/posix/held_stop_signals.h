#ifndef QUILLET_PLATFORM_POSIX_HELD_STOP_SIGNALS_H
#define QUILLET_PLATFORM_POSIX_HELD_STOP_SIGNALS_H

#include <pthread.h>
#include <signal.h>

namespace quillet::platform {

// Holds interrupt, terminate and hang-up for this thread while it lives; one that came meanwhile
// takes effect when it goes. Only around the few calls that give a finished file its name and
// put it in place, so that a stop never leaves that name behind, and is never held while a file
// is read or written.
class HeldStopSignals {
 public:
  HeldStopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, &saved_);
  }
  ~HeldStopSignals() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  HeldStopSignals(const HeldStopSignals&) = delete;
  HeldStopSignals& operator=(const HeldStopSignals&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace quillet::platform

#endif
