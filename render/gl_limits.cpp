// The implementation's size limits, read once a context is current.
#include "render/gl_limits.h"

#include <cstdint>

#include "render/gl.h"

// OpenGL 1.1's header, as Windows has it, stops short of framebuffer objects.
constexpr GLenum kMaxRenderbufferSize = 0x84E8;

GlLimits ReadGlLimits() {
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    GLint renderbuffer = 0;
    glGetIntegerv(kMaxRenderbufferSize, &renderbuffer);
    // Without framebuffer objects that query is an error, which the frames must not find;
    // an implementation keeps a few error flags at most.
    for (int k = 0; k < 8 && glGetError() != GL_NO_ERROR; ++k) {
    }
    return GlLimits{viewport[0], viewport[1], renderbuffer};
}

int FitsGlLimits(const GlLimits& limits, long width, long height) {
    if (width > limits.viewportWidth || height > limits.viewportHeight) return 0;
    if (limits.renderbufferSide > 0 &&
        (width > limits.renderbufferSide || height > limits.renderbufferSide))
        return 0;
    constexpr uint64_t kAddressable = uint64_t{1} << 32;
    return width <= 0 || height <= 0 ||
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 < kAddressable;
}
