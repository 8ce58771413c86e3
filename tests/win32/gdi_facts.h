// What GDI says about the screen and about a DIB section, for the bitmap-mode tests.
#pragma once

#include <windows.h>

// True when the screen has exactly 8 bits per pixel.
bool IsScreenEightBit();
// The width and height of a DIB section; 0 by 0 for a handle that is not one.
SIZE SectionSize(HBITMAP section);
