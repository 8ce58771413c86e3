// Direct mode: a double-buffered OpenGL context on the saver window's own device context,
// drawn and swapped at every tick.
#pragma once

#include <windows.h>

#include "saver/saver_mode.h"

// The direct mode's handlers, for ScreenSaverProc.
extern const SaverMode directMode;

// Pixel format and context on renderState.windowDc; afterwards the context is current.
// Nothing is examined: without a format or a context the frames draw nothing.
void InitDirectGl(HWND window);
// Makes no context current, then deletes the context and releases the window's device
// context, so that the context goes before the device context it was current on.
void ReleaseDirectGl(HWND window);
// Draws the frame into the back buffer and swaps.
void PresentFrame(HDC windowDc);
