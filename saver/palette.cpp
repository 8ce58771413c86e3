// The logical palette of bitmap mode on 8-bit displays: made to match the OpenGL pixel
// format's RGB layout, selected into the window's device context and realised on demand.
#include "saver/palette.h"

#include "saver/palette_entries.h"
#include "saver/pixel_format.h"
#include "saver/render_state.h"
#include "saver/setup_failure.h"

HPALETTE CreateRgbPalette(HDC dc) {
    const int index = GetPixelFormat(dc);
    if (index == 0) return nullptr;
    PIXELFORMATDESCRIPTOR format = {};
    DescribePixelFormat(dc, index, sizeof(format), &format);
    if (!(format.dwFlags & PFD_NEED_PALETTE)) return nullptr;
    const SIZE_T size = sizeof(LOGPALETTE) + kPaletteSize * sizeof(PALETTEENTRY);
    auto* block = static_cast<LOGPALETTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
    if (!block) return nullptr;
    block->palVersion = 0x300;
    block->palNumEntries = kPaletteSize;
    if (format.cColorBits != 8) {
        HeapFree(GetProcessHeap(), 0, block);
        return nullptr;
    }
    const RgbLayout layout = {format.cColorBits, format.cRedBits,    format.cRedShift,
                              format.cGreenBits, format.cGreenShift, format.cBlueBits,
                              format.cBlueShift};
    RgbEntry entries[kPaletteSize];
    ComputePaletteEntries(layout, entries);
    for (int i = 0; i < kPaletteSize; ++i) {
        block->palPalEntry[i] = {entries[i].red, entries[i].green, entries[i].blue, 0};
    }
    HPALETTE palette = CreatePalette(block);
    HeapFree(GetProcessHeap(), 0, block);
    return palette;
}

int SelectRgbPalette(HWND window) {
    RenderState& s = renderState;
    if (DisplayDepth(s.windowDc) != 8) return 1;
    PIXELFORMATDESCRIPTOR descriptor;
    if (!InitPixelFormat(&descriptor, s.windowDc, 8)) {
        ShowSetupFailure(window, "WM_SIZE - SetPixelFormat failed");
        DestroyWindow(window);
        return 0;
    }
    s.palette = CreateRgbPalette(s.windowDc);
    s.previousPalette = SelectPalette(s.windowDc, s.palette, FALSE);
    RealizePalette(s.windowDc);
    return 1;
}

LRESULT PaletteQueryNew(HWND) {
    UnrealizeObject(renderState.palette);
    SelectPalette(renderState.windowDc, renderState.palette, FALSE);
    return RealizePalette(renderState.windowDc) != GDI_ERROR ? 1 : 0;
}

LRESULT PaletteChanged(HWND window, HWND changer) {
    if (changer == window) return 0;
    UnrealizeObject(renderState.palette);
    SelectPalette(renderState.windowDc, renderState.palette, TRUE);
    return RealizePalette(renderState.windowDc) != GDI_ERROR ? 1 : 0;
}
