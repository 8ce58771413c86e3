// Pixel-format requests and the setting of one on a window or memory device context.
#include "saver/pixel_format.h"

int DisplayDepth(HDC dc) {
    return GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
}

PIXELFORMATDESCRIPTOR OpenGlFormatRequest(DWORD flags, BYTE colourBits, BYTE depthBits) {
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = flags;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = colourBits;
    descriptor.cDepthBits = depthBits;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

int InitPixelFormat(PIXELFORMATDESCRIPTOR* descriptor, HDC dc, BYTE colourBits) {
    if (!dc || !descriptor) return 0;
    DWORD target = 0;
    switch (GetObjectType(dc)) {
    case OBJ_MEMDC: target = PFD_DRAW_TO_BITMAP; break;
    case OBJ_DC: target = PFD_DRAW_TO_WINDOW; break;
    default: return 0;
    }
    *descriptor = OpenGlFormatRequest(PFD_SUPPORT_OPENGL | target, colourBits, 24);
    const int index = ChoosePixelFormat(dc, descriptor);
    if (index <= 0) return 0;
    return SetPixelFormat(dc, index, descriptor) ? 1 : 0;
}
