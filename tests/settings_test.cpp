// Tests of the settings record: its defaults and the limits kept after loading.
#include <gtest/gtest.h>

#include "settings/settings.h"

TEST(Settings, DefaultsInLoadOrder) {
    const Settings d = kDefaultSettings;
    const int32_t expected[] = {0, 1, 5, 0, 0, 0, 0, 0, 15, 40};
    const int32_t actual[] = {d.wireframe, d.addedges, d.edgewidth,       d.objrotX,
                              d.objrotY,   d.objrotZ,  d.backfaceculling, d.rendertobitmap,
                              d.delay,     d.count};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(actual[k], expected[k]) << "field " << k;
    EXPECT_EQ(settings.count, 40);
    EXPECT_EQ(sizeof(Settings), 10 * sizeof(int32_t));
}

TEST(Settings, KeepInLimitsMovesCountAndDelayToTheNearestLimit) {
    struct Case {
        int32_t count, delay, keptCount, keptDelay;
    } cases[] = {
        {40, 15, 40, 15},         {0, 0, 1, 1},         {-5, -1, 1, 1},
        {1000, 1000, 300, 1000},  {1, 1, 1, 1},         {300, 100000, 300, 100000},
        {301, INT32_MIN, 300, 1}, {INT32_MIN, 2, 1, 2}, {INT32_MAX, INT32_MAX, 300, INT32_MAX},
    };
    for (const Case& c : cases) {
        Settings s = {7, -3, 0, 9, -1, 2, 5, 8, c.delay, c.count};
        KeepSettingsInLimits(&s);
        EXPECT_EQ(s.count, c.keptCount) << "count " << c.count;
        EXPECT_EQ(s.delay, c.keptDelay) << "delay " << c.delay;
        // Every other field keeps what was stored, out of range or not.
        EXPECT_EQ(s.wireframe, 7);
        EXPECT_EQ(s.addedges, -3);
        EXPECT_EQ(s.edgewidth, 0);
        EXPECT_EQ(s.objrotX, 9);
        EXPECT_EQ(s.objrotY, -1);
        EXPECT_EQ(s.objrotZ, 2);
        EXPECT_EQ(s.backfaceculling, 5);
        EXPECT_EQ(s.rendertobitmap, 8);
    }
}
