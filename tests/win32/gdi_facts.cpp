// Screen depth and DIB section sizes, read through GDI.
#include "tests/win32/gdi_facts.h"

#include "saver/pixel_format.h"

bool IsScreenEightBit() {
    HDC screen = GetDC(nullptr);
    const int depth = DisplayDepth(screen);
    ReleaseDC(nullptr, screen);
    return depth == 8;
}

SIZE SectionSize(HBITMAP section) {
    DIBSECTION dib = {};
    GetObjectA(section, sizeof(dib), &dib);
    return {dib.dsBmih.biWidth, dib.dsBmih.biHeight};
}
