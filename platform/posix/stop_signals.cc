#include "platform/stop_signals.h"

#include <signal.h>

namespace quillet::platform {

void ignoreFileSizeLimitSignal() { signal(SIGXFSZ, SIG_IGN); }

// Nothing a stop could leave behind has a name while the tool works (the library's new file, the
// tool's copy of the source, the aide's copy in its queue), and the library holds the signals
// itself around giving a finished file its name: a command need not hold them.
bool holdStopSignals() { return true; }

int releaseStopSignals() { return 0; }

}  // namespace quillet::platform
