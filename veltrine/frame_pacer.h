// The frame timer of veltrine's loops on every display platform: a frame is due at each tick
// of the `delay` period, a late frame moves the timer on instead of bringing a burst of frames
// after it, and after a wait with nothing shown the first chance takes a frame and the
// periods count from it. The web page keeps a copy in JavaScript (web/pacing.mjs); both are
// tested against one table of cases (tests/frame_pacer_cases.txt).
#pragma once

#include <ctime>

struct FramePacer {
    double period; // in the unit of the clock readings given to it
    double due;    // when the next frame is due
};

// A pacer of `period` whose first frame is due at `now`.
void StartFramePacer(FramePacer* p, double period, double now);
// After a wait in which nothing could be shown: a frame is due at `now`, and the periods
// count from there.
void RestartFramePacer(FramePacer* p, double now);
// Whether a frame is due at `now`.
int FrameDue(const FramePacer& p, double now);
// A frame that was due is shown, at `now` after drawing it: the next is due a period after
// this one was, or at once when that is already past, which a frame that took long makes so.
void FrameShown(FramePacer* p, double now);
// How long from `now` until the next frame is due; 0 when it already is.
double TimeUntilDue(const FramePacer& p, double now);
// `seconds` (0 or more) as the timespec that a wait takes.
std::timespec SplitSeconds(double seconds);
