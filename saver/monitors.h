// The saver window's monitors: the parts of its client area that get a picture each, from
// the system's list of display monitors, and the frame drawn over them.
#pragma once

#include <windows.h>

#include "render/renderer.h"

// The parts of the client area that each show the whole chain.
struct ClientMonitors {
    MonitorRect rects[kMaxMonitors];
    int count; // 0 until the list is first taken: the frame is then one picture
    int width; // the client area the list was taken for
    int height;
};

extern ClientMonitors clientMonitors;

// Takes the list again for `window`'s client area as it is now. A child window, such as
// the preview, is one picture; any other gets one picture on each monitor that
// EnumDisplayMonitors reports inside its client area, or one picture when none is.
void TakeClientMonitors(HWND window);
// Draws the frame into the current context: once on each monitor of the list (the spin
// advances once), or before the first list one picture with the projection in effect.
void DrawFrame();
