// Tests of the GL context module's off-screen contexts on EGL: sizes refused, frames read
// back in OpenGL's row order, and contexts that live side by side on one EGL display.
#include <gtest/gtest.h>

#include "render/gl.h"
#include "context/gl_context.h"

namespace {

GlTarget Offscreen(int width, int height) {
    return {.kind = GlTargetKind::kOffscreen, .width = width, .height = height};
}

// Clears the current target to one colour, its bottom row to another.
void ClearWithBottomRow(const float* colour, const float* bottom) {
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1 << 14, 1);
    glClearColor(bottom[0], bottom[1], bottom[2], bottom[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
}

bool PixelIs(const GlContext& c, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t* p = GlPixel(c, x, y);
    return p[0] == r && p[1] == g && p[2] == b && p[3] == a;
}

TEST(GlContextTest, RefusesBadSizesAndHoldsNothing) {
    const int bad[][2] = {
        {0, 10}, {10, 0}, {-1, 10}, {kMaxOffscreenSide + 1, 10}, {10, kMaxOffscreenSide + 1}};
    for (const auto& size : bad) {
        GlContext c = {};
        EXPECT_EQ(CreateEglContext(Offscreen(size[0], size[1]), &c), 0)
            << size[0] << "x" << size[1];
        EXPECT_EQ(c.ops, nullptr);
        EXPECT_EQ(c.pixels, nullptr);
        EXPECT_EQ(c.failure, GlFailure::kBadTarget);
        EXPECT_EQ(MakeGlContextCurrent(&c), 0);
        EXPECT_EQ(PresentGlFrame(&c), 0);
    }
}

// Rows come back bottom first and packed, four bytes a pixel with alpha, at a width whose
// rows of three bytes a pixel would not be.
TEST(GlContextTest, ReadsFramesBackBottomRowFirst) {
    GlContext c = {};
    ASSERT_NE(CreateEglContext(Offscreen(5, 3), &c), 0);
    const float red[] = {1, 0, 0, 1}, green[] = {0, 1, 0, 1};
    ClearWithBottomRow(red, green);
    ASSERT_NE(PresentGlFrame(&c), 0);
    for (int x = 0; x < 5; ++x) {
        EXPECT_TRUE(PixelIs(c, x, 0, 0, 255, 0, 255)) << x;
        EXPECT_TRUE(PixelIs(c, x, 1, 255, 0, 0, 255)) << x;
        EXPECT_TRUE(PixelIs(c, x, 2, 255, 0, 0, 255)) << x;
    }
    ReleaseGlContext(&c);
    ReleaseGlContext(&c);
    EXPECT_EQ(c.ops, nullptr);
    EXPECT_EQ(PresentGlFrame(&c), 0);
}

// A second creation replaces what the context held; two contexts share the process's EGL
// display, and releasing one leaves the other drawing. A frame is read back only from the
// context that is current.
TEST(GlContextTest, ContextsLiveSideBySide) {
    GlContext a = {}, b = {};
    ASSERT_NE(CreateEglContext(Offscreen(8, 4), &a), 0);
    ASSERT_NE(CreateEglContext(Offscreen(16, 2), &a), 0);
    EXPECT_EQ(a.width, 16);
    EXPECT_EQ(a.height, 2);
    ASSERT_NE(CreateEglContext(Offscreen(4, 4), &b), 0);
    EXPECT_EQ(a.display, b.display);
    EXPECT_EQ(PresentGlFrame(&a), 0) << "b is current";

    const float blue[] = {0, 0, 1, 1}, white[] = {1, 1, 1, 1};
    ASSERT_NE(MakeGlContextCurrent(&a), 0);
    ClearWithBottomRow(blue, white);
    ASSERT_NE(PresentGlFrame(&a), 0);
    EXPECT_TRUE(PixelIs(a, 15, 1, 0, 0, 255, 255));

    ReleaseGlContext(&a);
    ASSERT_NE(MakeGlContextCurrent(&b), 0);
    ClearWithBottomRow(white, blue);
    ASSERT_NE(PresentGlFrame(&b), 0);
    EXPECT_TRUE(PixelIs(b, 3, 0, 0, 0, 255, 255));
    EXPECT_TRUE(PixelIs(b, 3, 3, 255, 255, 255, 255));
    ReleaseGlContext(&b);

    GlContext again = {};
    ASSERT_NE(CreateEglContext(Offscreen(2, 2), &again), 0) << "after the last context went";
    ReleaseGlContext(&again);
}

} // namespace
