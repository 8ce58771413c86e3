// Bitmap mode: OpenGL draws into a DIB section held by a memory device context, and every
// paint draws the frame there and copies it onto the saver window.
#pragma once

#include <windows.h>

#include "saver/saver_mode.h"

// The bitmap mode's handlers, for ScreenSaverProc.
extern const SaverMode bitmapMode;

// The handlers themselves.
// WM_CREATE: windowDc and, on 8-bit displays, the palette. Zero when the frame timer must not
// be started: no device context (reported, the window kept) or a failed palette step (the
// window destroyed).
int BitmapModeCreate(HWND window);
// WM_SIZE with the client width and height: a new off-screen bitmap of that size, the one
// context current on it, the scene rebuilt. A failed step, OpenGL out of memory on the new
// bitmap included, is reported and destroys the window. Always answered with 0.
Answer BitmapModeSize(HWND window, LONG width, LONG height);
// WM_PAINT: draws the frame into the bitmap and copies it onto the window; answered with 0.
// A failed first copy of a new bitmap, or a drawing that never came back, ends the window,
// then is reported in a box of no owner.
Answer BitmapModePaint(HWND window);

// The pieces of the path.
// A DIB section of the display's format and the given size for a window device context,
// with its colour table from `palette` (may be null: the system palette). Null on failure;
// a failed CreateDIBSection is also shown in a box captioned "DibUtil".
HBITMAP CreateCompatibleDIB(HDC dc, HPALETTE palette, LONG width, LONG height);
// OpenGL state for the context just made current on the bitmap; always 1.
int PrepareOpenGL(const RECT* client);
// Draws the frame into the bitmap selected into `source`, once on each monitor, then
// stretches it over the destination. 1 when the copy succeeds; 0 without it, and with any size of 0
// or less nothing is drawn.
int BlitBitmap(HDC destination, int destinationWidth, int destinationHeight, HDC source,
               int sourceWidth, int sourceHeight);
