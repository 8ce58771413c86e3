// OpenGL pixel formats on GDI device contexts, shared by both rendering modes and the palette.
#pragma once

#include <windows.h>

// The display's depth: planes times bits per pixel of dc.
int DisplayDepth(HDC dc);

// A request for an RGBA pixel format in the main plane with these flags and bit counts;
// every other field 0.
PIXELFORMATDESCRIPTOR OpenGlFormatRequest(DWORD flags, BYTE colourBits, BYTE depthBits);

// Chooses and sets a single-buffered format with a 24-bit depth buffer on a window or memory
// device context, drawing to what that kind of context holds. 1 on success; 0 without a
// dc, for other kinds of context, or when no format is found or set. The caller supplies
// the descriptor and does not read it afterwards.
int InitPixelFormat(PIXELFORMATDESCRIPTOR* descriptor, HDC dc, BYTE colourBits);
