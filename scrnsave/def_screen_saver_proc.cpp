// The default handling of the saver window: a full-screen saver ends on user input and
// shows no cursor; a preview behaves like any child window.
#include <cstdlib>

#include "scrnsave/saver_library.h"
#include "scrnsave/scrnsave.h"

// Movements up to this many pixels on each axis are jitter of the mouse, not a user.
constexpr int kMouseJitter = 4;

// Whether a mouse report shows real movement; the first report only sets the reference,
// since Windows sends one when the window appears under a pointer that never moved.
static int MouseMoved(LPARAM lParam) {
    const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!saverLibrary.mouseSeen) {
        saverLibrary.mouseSeen = 1;
        saverLibrary.mouse = at;
        return 0;
    }
    return std::abs(at.x - saverLibrary.mouse.x) > kMouseJitter ||
           std::abs(at.y - saverLibrary.mouse.y) > kMouseJitter;
}

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!saverLibrary.fullScreen) return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SETCURSOR: SetCursor(nullptr); return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN: BeginClosing(window); return 0;
    case WM_MOUSEMOVE:
        if (MouseMoved(lParam)) BeginClosing(window);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) BeginClosing(window);
        break;
    case WM_ACTIVATEAPP:
        if (!wParam) BeginClosing(window);
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
