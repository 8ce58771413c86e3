// Clock readings as seconds in a double, which the frame timer and the overlay count in.
#include "veltrine/clock.h"

double ReadClock(clockid_t clock) {
    timespec t = {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
