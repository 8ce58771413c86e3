// The frame timer of veltrine's loops on every display platform: a frame is due at each tick
// of the `delay` period, a late frame moves the timer on instead of bringing a burst of frames
// after it, and after a wait with nothing shown the first chance takes a frame and the
// periods count from it. The web page keeps a copy in JavaScript (web/pacing.mjs); both are
// tested against one table of cases (tests/frame_pacer_cases.txt).
#pragma once

#include <ctime>

struct FramePacer {
    double period; // in the unit of the clock readings given to it
    double due;    // when the next frame is due; -infinity: at the first chance
};

// A pacer of `period` whose first frame is due at the first chance.
void StartFramePacer(FramePacer* p, double period);
// After a wait in which nothing could be shown: the first chance takes a frame.
void RestartFramePacer(FramePacer* p);
// Whether a frame is due at `now`; if so, it is taken: the next is due a period on, or at
// `now` when that is already past.
int TakeDueFrame(FramePacer* p, double now);
// How long from `now` until the next frame is due; 0 when it already is.
double TimeUntilDue(const FramePacer& p, double now);
// `seconds` (0 or more) as the timespec that a wait takes.
std::timespec SplitSeconds(double seconds);
