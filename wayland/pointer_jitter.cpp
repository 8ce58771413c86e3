// The pointer's allowance before its motion ends the saver.
#include "wayland/pointer_jitter.h"

#include <cmath>

void StartPointerJitter(PointerJitter* j, double x, double y) {
    *j = PointerJitter{1, x, y};
}

int PointerMovedFar(PointerJitter* j, double x, double y) {
    if (!j->seen) {
        StartPointerJitter(j, x, y);
        return 0;
    }
    return std::fabs(x - j->x) > kPointerJitter || std::fabs(y - j->y) > kPointerJitter;
}
