// The stop signals' handler records a signal that ends a wait, and otherwise ends the process.
#include "veltrine/stop_signals.h"

#include <cerrno>

StopSignals stopSignals = {};

// The default disposition back and the signal raised again; from a handler it arrives once the
// handler returns.
static void DieBy(int signal) {
    struct sigaction a = {};
    a.sa_handler = SIG_DFL;
    sigemptyset(&a.sa_mask);
    sigaction(signal, &a, nullptr);
    raise(signal);
}

static void OnStopSignal(int signal) {
    if (stopSignals.waiting) {
        stopSignals.arrived = signal;
        return;
    }
    if (stopSignals.child > 0) kill(stopSignals.child, signal);
    DieBy(signal);
}

void CatchStopSignals() {
    struct sigaction a = {};
    a.sa_handler = OnStopSignal;
    sigemptyset(&a.sa_mask);
    sigemptyset(&stopSignals.stops);
    for (const int s : kStopSignals) {
        struct sigaction before = {};
        if (s == SIGHUP && sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &a, nullptr);
        sigaddset(&stopSignals.stops, s);
    }
    sigprocmask(SIG_UNBLOCK, &stopSignals.stops, &stopSignals.waitMask);
    for (const int s : kStopSignals)
        if (sigismember(&stopSignals.stops, s)) sigdelset(&stopSignals.waitMask, s);
}

int WaitOrStop(pollfd* fds, nfds_t count, const timespec* timeout) {
    sigprocmask(SIG_BLOCK, &stopSignals.stops, nullptr);
    stopSignals.waiting = 1;
    const int n = ppoll(fds, count, timeout, &stopSignals.waitMask);
    const int error = errno;
    // A signal that comes before the flag is down still only ends the loop.
    sigprocmask(SIG_UNBLOCK, &stopSignals.stops, nullptr);
    stopSignals.waiting = 0;
    errno = error;
    return n;
}

void DieByStopSignal() {
    if (stopSignals.arrived) DieBy(stopSignals.arrived);
}
