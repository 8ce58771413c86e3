// The largest drawing the current OpenGL implementation can hold, and the test of a size
// against it: a drawing beyond it is refused rather than handed to a driver that cannot
// address it.
#pragma once

struct GlLimits {
    int viewportWidth, viewportHeight; // GL_MAX_VIEWPORT_DIMS
    int renderbufferSide;              // GL_MAX_RENDERBUFFER_SIZE; 0 where it is not reported
};

// The current context's limits.
GlLimits ReadGlLimits();
// Non-zero when a drawing of width x height pixels fits: each side within the viewport's and
// the renderbuffer's limits, and its four bytes a pixel countable in 32 bits, as drivers count
// a buffer's size.
int FitsGlLimits(const GlLimits& limits, long width, long height);
