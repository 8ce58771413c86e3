// Tests of the pointer's allowance: motion ends the saver only beyond the Windows saver's few
// pixels on either axis, measured from where the pointer entered.
#include <gtest/gtest.h>

#include "wayland/pointer_jitter.h"

namespace {

struct Case {
    const char* what;
    double x, y; // the report after entering at (100, 100)
    int far;
};

TEST(PointerJitter, MotionBeyondTheAllowanceOnEitherAxisCounts) {
    const Case cases[] = {
        {"same place", 100, 100, 0},
        {"at the allowance to the right", 104, 100, 0},
        {"at the allowance up and left", 96, 96, 0},
        {"a fraction beyond it to the right", 104.25, 100, 1},
        {"beyond it down", 100, 105, 1},
        {"beyond it to the left", 95, 100, 1},
        {"beyond it up", 100, 90, 1},
    };
    for (const Case& c : cases) {
        PointerJitter j = {};
        StartPointerJitter(&j, 100, 100);
        EXPECT_EQ(PointerMovedFar(&j, c.x, c.y), c.far) << c.what;
    }
}

TEST(PointerJitter, TheFirstReportWithoutAnEnterOnlySetsTheReference) {
    PointerJitter j = {};
    EXPECT_EQ(PointerMovedFar(&j, 500, 500), 0);
    EXPECT_EQ(PointerMovedFar(&j, 503, 497), 0);
    EXPECT_EQ(PointerMovedFar(&j, 510, 500), 1);
}

TEST(PointerJitter, EnteringAnotherSurfaceStartsAnew) {
    PointerJitter j = {};
    StartPointerJitter(&j, 10, 10);
    StartPointerJitter(&j, 700, 300);
    EXPECT_EQ(PointerMovedFar(&j, 702, 301), 0);
    EXPECT_EQ(PointerMovedFar(&j, 10, 10), 1);
}

} // namespace
