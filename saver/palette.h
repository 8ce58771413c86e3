// The logical palette of bitmap mode on 8-bit displays: made to match the OpenGL pixel
// format's RGB layout, selected into the window's device context and realised on demand.
#pragma once

#include <windows.h>

// The 256-entry palette for the pixel format set on dc; null when dc has no format, the
// format needs no palette or has other than 8 colour bits, or a step fails.
HPALETTE CreateRgbPalette(HDC dc);
// WM_CREATE of bitmap mode: on an 8-bit display, a pixel format and the palette on
// renderState.windowDc, selected as a foreground palette and realised; on any other depth
// nothing. Zero after a failed pixel format, which is reported and destroys the window.
int SelectRgbPalette(HWND window);
// The answers to WM_QUERYNEWPALETTE and WM_PALETTECHANGED in bitmap mode: the palette
// realised again, 1 unless that fails. A change made by `window` itself is answered with 0.
LRESULT PaletteQueryNew(HWND window);
LRESULT PaletteChanged(HWND window, HWND changer);
