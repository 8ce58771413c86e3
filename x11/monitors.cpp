// The monitor list of the X11 program's target window, from Xinerama, with RandR's events to
// know when to take it again.
#include "x11/monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

X11Monitors x11Monitors = {};

// The heads of the screen, in root window coordinates; returns their number.
static int QueryHeads(Display* d, MonitorRect* heads) {
    int eventBase = 0, errorBase = 0, count = 0;
    if (!XineramaQueryExtension(d, &eventBase, &errorBase) || !XineramaIsActive(d)) return 0;
    XineramaScreenInfo* info = XineramaQueryScreens(d, &count);
    if (!info) return 0;
    int n = 0;
    for (int k = 0; k < count && n < kMaxMonitors; ++k)
        heads[n++] = {info[k].x_org, info[k].y_org, info[k].width, info[k].height};
    XFree(info);
    return n;
}

void FindMonitors(Display* d, Window target, int width, int height) {
    X11Monitors& list = x11Monitors;
    MonitorRect heads[kMaxMonitors];
    int n = 0;
    if (target == DefaultRootWindow(d)) {
        int eventBase = 0, errorBase = 0;
        if (!list.randrEventBase && XRRQueryExtension(d, &eventBase, &errorBase)) {
            XRRSelectInput(d, target, RRScreenChangeNotifyMask);
            list.randrEventBase = eventBase;
        }
        n = QueryHeads(d, heads);
    }
    list.count = ArrangeMonitors(heads, n, 0, 0, width, height, list.rects);
}

int TakeMonitorChange(XEvent* e) {
    if (!x11Monitors.randrEventBase || e->type != x11Monitors.randrEventBase + RRScreenChangeNotify)
        return 0;
    XRRUpdateConfiguration(e);
    return 1;
}
