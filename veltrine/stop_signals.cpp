// The stop signals' handler only records the signal; the loop that waits sees it and ends.
#include "veltrine/stop_signals.h"

StopSignals stopSignals = {};

static void OnStopSignal(int signal) {
    stopSignals.arrived = signal;
}

void CatchStopSignals() {
    struct sigaction a = {};
    a.sa_handler = OnStopSignal;
    sigemptyset(&a.sa_mask);
    const int stops[] = {SIGTERM, SIGINT, SIGHUP};
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int s : stops) {
        sigaction(s, &a, nullptr);
        sigaddset(&blocked, s);
    }
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    for (const int s : stops)
        sigdelset(&previous, s);
    stopSignals.waitMask = previous;
}

// The default disposition back, the signal unblocked and raised again, so that whoever
// started the program sees which signal ended it.
void DieByStopSignal() {
    const int s = stopSignals.arrived;
    if (!s) return;
    struct sigaction a = {};
    a.sa_handler = SIG_DFL;
    sigemptyset(&a.sa_mask);
    sigaction(s, &a, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, s);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(s);
}
