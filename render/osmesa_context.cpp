// The off-screen OpenGL context: an OSMesa RGBA context with a depth buffer, bound to a
// buffer of our own.
#include "render/osmesa_context.h"

#include <GL/osmesa.h>

#include <cstddef>
#include <new>

OsmesaContext osmesaContext = {};

int CreateOsmesaContext(int width, int height) {
    ReleaseOsmesaContext();
    if (width < 1 || height < 1 || width > kMaxOsmesaSide || height > kMaxOsmesaSide) return 0;
    osmesaContext.context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (!osmesaContext.context) return 0;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    osmesaContext.pixels = new (std::nothrow) uint8_t[bytes];
    if (!osmesaContext.pixels || !OSMesaMakeCurrent(osmesaContext.context, osmesaContext.pixels,
                                                    GL_UNSIGNED_BYTE, width, height)) {
        ReleaseOsmesaContext();
        return 0;
    }
    osmesaContext.width = width;
    osmesaContext.height = height;
    return 1;
}

void ReleaseOsmesaContext() {
    if (osmesaContext.context) {
        // Unbind first, so that no current context refers to the buffer freed below.
        OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
        OSMesaDestroyContext(osmesaContext.context);
    }
    if (osmesaContext.pixels) delete[] osmesaContext.pixels;
    osmesaContext = OsmesaContext{};
}
