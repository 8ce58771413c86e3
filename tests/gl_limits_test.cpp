// Tests of the drawing size limits: which sizes fit an implementation's limits, and the
// limits that Mesa's rasteriser reports in an off-screen context.
#include <gtest/gtest.h>

#include "render/gl.h"
#include "render/gl_limits.h"
#include "context/gl_context.h"

namespace {

TEST(GlLimits, SizesFitEachLimitUpToItsEdge) {
    const GlLimits mesa = {16384, 16384, 16384};
    const GlLimits wideViewport = {65536, 65536, 0};
    const GlLimits narrowBuffer = {16384, 8192, 4096};
    const struct {
        const GlLimits& limits;
        long width, height;
        int fits;
    } cases[] = {
        {mesa, 1, 1, 1},
        {mesa, 1280, 720, 1},
        {mesa, 16384, 16384, 1},
        {mesa, 16385, 100, 0},
        {mesa, 100, 16385, 0},
        {mesa, 32767, 32767, 0},
        // The renderbuffer's side limits both sides; the viewport's each its own.
        {narrowBuffer, 4096, 4096, 1},
        {narrowBuffer, 4097, 10, 0},
        {narrowBuffer, 10, 4097, 0},
        // Without a renderbuffer limit, the bytes of the buffer are what limits it: four a
        // pixel, fewer than 2^32 in all.
        {wideViewport, 32767, 32767, 1},
        {wideViewport, 32768, 32767, 1},
        {wideViewport, 32768, 32768, 0},
        {wideViewport, 65536, 16383, 1},
        {wideViewport, 65536, 16384, 0},
        {wideViewport, 65537, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsGlLimits(c.limits, c.width, c.height), c.fits)
            << c.width << "x" << c.height << " in " << c.limits.viewportWidth << "x"
            << c.limits.viewportHeight << ", renderbuffer " << c.limits.renderbufferSide;
}

TEST(GlLimits, MesaReportsItsLimitsAndKeepsNoError) {
    GlContext offscreen = {};
    GlTarget target;
    target.width = 64;
    target.height = 48;
    ASSERT_TRUE(CreateEglContext(target, &offscreen));
    const GlLimits limits = ReadGlLimits();
    EXPECT_GE(limits.viewportWidth, 4096);
    EXPECT_GE(limits.viewportHeight, 4096);
    EXPECT_GE(limits.renderbufferSide, 4096);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(FitsGlLimits(limits, 64, 48));
    EXPECT_FALSE(FitsGlLimits(limits, 32767, 32767));
    ReleaseGlContext(&offscreen);
}

} // namespace
