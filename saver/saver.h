// The saver window: its procedure, the render state it owns, and the direct-mode, bitmap-mode
// and palette pieces the procedure dispatches to.
#pragma once

#include <windows.h>

// Every handle the saver window holds; each starts null and is released at WM_DESTROY.
struct RenderState {
    HDC windowDc;            // the window's own device context (CS_OWNDC)
    HGLRC glContext;         // direct: on windowDc; bitmap: made on the first memoryDc
    HDC memoryDc;            // bitmap mode: holds dibSection
    HBITMAP dibSection;      // bitmap mode: OpenGL draws here
    HBITMAP previousBitmap;  // what memoryDc held before dibSection; never deleted
    HPALETTE palette;        // bitmap mode on 8-bit displays
    HPALETTE previousPalette; // what windowDc held before palette; never deleted
};

extern RenderState renderState;

// The frame timer's identifier.
constexpr UINT_PTR kFrameTimer = 100;

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Direct mode.
void InitDirectGl(HWND window);
void ReleaseDirectGl(HWND window, HDC windowDc, HGLRC glContext);
void PresentFrame(HDC windowDc);

// Bitmap mode.
int InitPixelFormat(PIXELFORMATDESCRIPTOR* descriptor, HDC dc, BYTE colourBits);
HBITMAP CreateCompatibleDIB(HDC dc, HPALETTE palette, LONG width, LONG height);
int PrepareOpenGL(const RECT* client);
int BlitBitmap(HDC destination, int destinationWidth, int destinationHeight, HDC source,
               int sourceWidth, int sourceHeight);

// Palette for 8-bit displays.
HPALETTE CreateRgbPalette(HDC dc);
