// Tests of a surface's buffer size at its output's scale: integer scales multiply, fractional
// ones round to the nearest pixel and need a viewport.
#include <gtest/gtest.h>

#include "wayland/buffer_scale.h"

namespace {

TEST(BufferScale, EachScaleGivesItsBufferSize) {
    struct Case {
        const char* what;
        int logicalWidth, logicalHeight, scale120, outputScale, hasViewport;
        BufferSize expected;
    } cases[] = {
        {"scale 1", 1024, 768, 0, 1, 1, {1024, 768, 1, 0}},
        {"integer scale 2", 640, 360, 0, 2, 1, {1280, 720, 2, 0}},
        {"integer scale 3 without a viewport", 640, 360, 0, 3, 0, {1920, 1080, 3, 0}},
        {"an output that reports no scale", 800, 600, 0, 0, 1, {800, 600, 1, 0}},
        {"fractional 1.5", 1280, 720, 180, 2, 1, {1920, 1080, 1, 1}},
        {"fractional 1.25", 1536, 864, 150, 2, 1, {1920, 1080, 1, 1}},
        // 1366 * 1.25 = 1707.5 rounds up; 683 * 1.75 = 1195.25 rounds down.
        {"fractional halves round up", 1366, 683, 150, 1, 1, {1708, 854, 1, 1}},
        {"fractional quarters round down", 683, 1366, 210, 1, 1, {1195, 2391, 1, 1}},
        {"a fractional 1 is scale 1 through the viewport", 800, 600, 120, 1, 1, {800, 600, 1, 1}},
        {"no viewport: the integer scale stands", 1280, 720, 180, 2, 0, {2560, 1440, 2, 0}},
    };
    for (const Case& c : cases) {
        const BufferSize b = ChooseBufferSize(c.logicalWidth, c.logicalHeight, c.scale120,
                                              c.outputScale, c.hasViewport);
        EXPECT_EQ(b.width, c.expected.width) << c.what;
        EXPECT_EQ(b.height, c.expected.height) << c.what;
        EXPECT_EQ(b.bufferScale, c.expected.bufferScale) << c.what;
        EXPECT_EQ(b.fractional, c.expected.fractional) << c.what;
    }
}

} // namespace
