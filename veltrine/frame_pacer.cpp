// The frame timer's rules, on clock readings passed in, so that made-up clocks can test them.
#include "veltrine/frame_pacer.h"

#include <cmath>

void StartFramePacer(FramePacer* p, double period, double now) {
    p->period = period;
    RestartFramePacer(p, now);
}

void RestartFramePacer(FramePacer* p, double now) {
    p->due = now;
}

int FrameDue(const FramePacer& p, double now) {
    return now >= p.due;
}

void FrameShown(FramePacer* p, double now) {
    p->due = std::fmax(p->due + p->period, now);
}

double TimeUntilDue(const FramePacer& p, double now) {
    return p.due > now ? p.due - now : 0.0;
}

std::timespec SplitSeconds(double seconds) {
    std::timespec t = {};
    t.tv_sec = static_cast<std::time_t>(seconds);
    t.tv_nsec = static_cast<long>((seconds - static_cast<double>(t.tv_sec)) * 1e9);
    return t;
}
