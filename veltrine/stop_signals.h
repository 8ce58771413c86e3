// SIGTERM, SIGINT and SIGHUP end veltrine by way of its loop, which releases everything in its
// own order first; then the process dies by the signal, as a program without a handler would.
#pragma once

#include <signal.h>

struct StopSignals {
    volatile sig_atomic_t arrived; // the stop signal that arrived, 0 until one does
    sigset_t waitMask;             // the signal mask of the loops' waits
};

extern StopSignals stopSignals;

// Blocks the stop signals outside the loops' waits, so that they can only arrive while a loop
// waits (with stopSignals.waitMask) and never between its test of the flag and the wait.
void CatchStopSignals();
// Ends the process by the stop signal that arrived; returns only when none did.
void DieByStopSignal();
