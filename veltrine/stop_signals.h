// SIGTERM, SIGINT and SIGHUP. While a frame loop waits for its next frame, a stop signal ends
// the wait, and the loop releases everything in its own order before the process dies by the
// signal, as a program without a handler would. Anywhere else (the program may be waiting on a
// display server that does not answer) it dies by the signal at once.
#pragma once

#include <poll.h>
#include <signal.h>
#include <time.h>

// The signals that stop the program, caught (SIGHUP unless it was ignored at the start).
inline constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

struct StopSignals {
    volatile sig_atomic_t arrived; // the stop signal that ended a wait, 0 until one does
    volatile sig_atomic_t waiting; // inside a loop's wait
    volatile sig_atomic_t child;   // a child that a stop signal ending the process at once
                                   // passes on to; 0 for none
    sigset_t stops;                // the stop signals that are caught
    sigset_t waitMask;             // the signal mask of the loops' waits
};

extern StopSignals stopSignals;

// Catches the stop signals; a SIGHUP ignored at the start (nohup) stays ignored.
void CatchStopSignals();
// A loop's wait: ppoll on `fds` until `timeout` (null: no limit), an event or a stop
// signal, which then sets stopSignals.arrived. Outside it the stop signals are held back from
// just before the wait, so that none comes between the loop's test of stopSignals.arrived and
// the wait. Returns what ppoll returns, with its errno.
int WaitOrStop(pollfd* fds, nfds_t count, const timespec* timeout);
// Ends the process by the stop signal that arrived; returns only when none did.
void DieByStopSignal();
