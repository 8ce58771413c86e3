// The saver window: its procedure, the render state it owns, and the direct-mode, bitmap-mode
// and palette pieces the procedure dispatches to.
#pragma once

#include <windows.h>

#include "scrnsave/scrnsave.h"

// Every handle the saver window holds; each starts null and is released at WM_DESTROY.
struct RenderState {
    HDC windowDc;             // the window's own device context (CS_OWNDC)
    HGLRC glContext;          // direct: on windowDc; bitmap: made on the first memoryDc
    HDC memoryDc;             // bitmap mode: holds dibSection
    HBITMAP dibSection;       // bitmap mode: OpenGL draws here
    HBITMAP previousBitmap;   // what memoryDc held before dibSection; never deleted
    HPALETTE palette;         // bitmap mode on 8-bit displays
    HPALETTE previousPalette; // what windowDc held before palette; never deleted
};

extern RenderState renderState;

// The frame timer's identifier.
constexpr UINT_PTR kFrameTimer = 100;

// Direct mode.
void InitDirectGl(HWND window);
void ReleaseDirectGl(HWND window, HDC windowDc, HGLRC glContext);
void PresentFrame(HDC windowDc);

// Bitmap mode.
// The bitmap-mode branches of ScreenSaverProc.
// WM_CREATE after LoadSettings: windowDc and, on 8-bit displays, the palette. Zero when the
// frame timer must not be started.
int BitmapModeCreate(HWND window);
// WM_SIZE with the client width and height: rebuilds the off-screen bitmap.
void BitmapModeSize(HWND window, LONG width, LONG height);
// WM_PAINT: draws the frame into the bitmap and copies it onto the window.
void BitmapModePaint(HWND window);
// The display's depth: planes times bits per pixel of dc.
int DisplayDepth(HDC dc);
int InitPixelFormat(PIXELFORMATDESCRIPTOR* descriptor, HDC dc, BYTE colourBits);
HBITMAP CreateCompatibleDIB(HDC dc, HPALETTE palette, LONG width, LONG height);
int PrepareOpenGL(const RECT* client);
int BlitBitmap(HDC destination, int destinationWidth, int destinationHeight, HDC source,
               int sourceWidth, int sourceHeight);

// Palette for 8-bit displays.
// WM_QUERYNEWPALETTE and WM_PALETTECHANGED in bitmap mode; the results are the answers.
LRESULT PaletteQueryNew(HWND window);
LRESULT PaletteChanged(HWND window, HWND changer);
HPALETTE CreateRgbPalette(HDC dc);
// WM_CREATE on an 8-bit display: pixel format and palette on windowDc. Zero after a failure,
// which has destroyed the window.
int SelectRgbPalette(HWND window);
