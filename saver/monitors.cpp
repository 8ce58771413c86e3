// The saver window's monitor list, taken from EnumDisplayMonitors and fitted to the client
// area by the renderer's arrangement.
#include "saver/monitors.h"

ClientMonitors clientMonitors = {};

// The monitors EnumDisplayMonitors reports, in virtual-screen coordinates; filled during one
// enumeration, so that taking the list allocates nothing.
struct Reported {
    MonitorRect rects[kMaxMonitors];
    int count;
};

static BOOL CALLBACK NoteMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
    Reported& reported = *reinterpret_cast<Reported*>(data);
    reported.rects[reported.count++] = {rect->left, rect->top, rect->right - rect->left,
                                        rect->bottom - rect->top};
    return reported.count < kMaxMonitors;
}

void TakeClientMonitors(HWND window) {
    ClientMonitors& list = clientMonitors;
    RECT client = {};
    GetClientRect(window, &client);
    Reported reported = {};
    POINT origin = {0, 0};
    // A child lives inside another window, such as the preview in the display settings: it
    // is one picture wherever it lies.
    if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD) && ClientToScreen(window, &origin)) {
        EnumDisplayMonitors(nullptr, nullptr, NoteMonitor, reinterpret_cast<LPARAM>(&reported));
    }
    list.width = client.right;
    list.height = client.bottom;
    list.count = ArrangeMonitors(reported.rects, reported.count, origin.x, origin.y, list.width,
                                 list.height, list.rects);
}

void DrawFrame() {
    const ClientMonitors& list = clientMonitors;
    if (list.count == 0) {
        DrawScene();
        return;
    }
    DrawSceneOnMonitors(list.rects, list.count, list.width, list.height);
}
