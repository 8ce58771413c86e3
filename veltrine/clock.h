// The clocks that veltrine's loops and its --fps overlay read.
#pragma once

#include <time.h>

// Seconds on `clock`: CLOCK_MONOTONIC for the frame timer, CLOCK_PROCESS_CPUTIME_ID for the
// processor time that the overlay reports.
double ReadClock(clockid_t clock);
