// A headless OpenGL context on Mesa's off-screen rasteriser, drawing into memory; used by
// the native tests, tools and benchmarks in place of a window.
#pragma once

#include <cstddef>
#include <cstdint>

struct osmesa_context;

// The one off-screen context of the process and the RGBA buffer it draws into. Rows run
// bottom to top, as glReadPixels gives them: pixel (x, y) is at (y * width + x) * 4.
struct OsmesaContext {
    osmesa_context* context;
    uint8_t* pixels;
    int width;
    int height;
};

extern OsmesaContext osmesaContext;

// The largest width or height accepted, so that a buffer stays well within memory.
constexpr int kMaxOsmesaSide = 8192;

// Creates the context with a buffer of width x height pixels and makes it current.
// Returns non-zero on success; on failure nothing is held.
int CreateOsmesaContext(int width, int height);
// Releases whatever the context holds; safe to call when nothing is held.
void ReleaseOsmesaContext();
// The four bytes (red, green, blue, alpha) of pixel (x, y), with y counted from the bottom.
inline const uint8_t* OsmesaPixel(int x, int y) {
    return osmesaContext.pixels + (static_cast<size_t>(y) * osmesaContext.width + x) * 4;
}
