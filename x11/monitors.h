// The monitors that the X11 program's target window spans, one picture each: the heads that
// Xinerama reports (RandR servers fill that list from their own monitors), taken again when
// RandR says that the screen changed.
#pragma once

#include <X11/Xlib.h>

#include "render/renderer.h"

// The rectangles of the target window that get a picture each.
struct X11Monitors {
    MonitorRect rects[kMaxMonitors];
    int count;
    int randrEventBase; // RandR's first event code once its events are selected, else 0
};

extern X11Monitors x11Monitors;

// Fills x11Monitors for the target window of width x height. Only the root window spans
// several monitors; any other window, such as those XScreenSaver's daemon makes, one per
// monitor, is one picture, as is a root window where the server reports no heads.
void FindMonitors(Display* d, Window target, int width, int height);
// Non-zero when `e` is RandR's word that the screen's monitors may have changed; Xlib's own
// record of the screen has then been brought up to date, and FindMonitors is due.
int TakeMonitorChange(XEvent* e);
