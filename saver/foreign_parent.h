// A preview child of another process's window under Wine, which shows nothing that is drawn
// on the child's own device context.
#pragma once

#include <windows.h>

// Non-zero when `window` is a child of a window of another process and the module runs on Wine.
// There, GDI gives such a child's device context no surface to draw on (up to Wine 8 at
// least), while a device context of the parent reaches the screen; on Windows the child's own
// context does, and this is 0.
int DrawsThroughForeignParent(HWND window);
// Copies the frame in `source` over the parent's client area, which the preview fills, as a
// stand-in for the copy onto the child that Wine does not show. A failed copy is not reported:
// the one onto the child, which Windows shows, has succeeded.
void CopyToForeignParent(HWND window, HDC source, int sourceWidth, int sourceHeight);
