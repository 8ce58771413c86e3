// The saver window procedure: settings, frame timer and monitor list of the one saver
// window, and the dispatch of its messages to the rendering mode chosen at creation.
#include "saver/screensaver_proc.h"

#include "saver/bitmap_path.h"
#include "saver/direct_gl.h"
#include "saver/monitors.h"
#include "scene/scene.h"
#include "scrnsave/scrnsave.h"
#include "settings/settings.h"

// Fixed at WM_CREATE, since the settings are loaded only there. Before it, direct mode: the
// mode of the default settings.
static const SaverMode* mode = &directMode;

static LRESULT OnCreate(HWND window) {
    LoadSettings();
    mode = settings.rendertobitmap ? &bitmapMode : &directMode;
    if (mode->create(window)) {
        SetTimer(window, kFrameTimer, static_cast<UINT>(settings.delay), nullptr);
    }
    return 0;
}

static Answer OnSize(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    TakeClientMonitors(window);
    return mode->size(window, client.right, client.bottom);
}

// Whatever the timer's identifier: one step of the animation.
static void OnTimer(HWND window) {
    AdvanceScene();
    mode->timer(window);
}

static void OnDestroy(HWND window) {
    KillTimer(window, kFrameTimer);
    mode->destroy(window);
    PostQuitMessage(0);
}

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Answer answer = kHandOn;
    switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_SIZE: answer = OnSize(window); break;
    case WM_TIMER: OnTimer(window); return 0;
    case WM_PAINT: answer = mode->paint(window); break;
    case WM_QUERYNEWPALETTE: answer = mode->queryNewPalette(window); break;
    case WM_PALETTECHANGED:
        answer = mode->paletteChanged(window, reinterpret_cast<HWND>(wParam));
        break;
    case WM_DESTROY: OnDestroy(window); break;
    // Monitors added, removed, moved or resized: the next frame is drawn on the new ones.
    case WM_DISPLAYCHANGE: TakeClientMonitors(window); break;
    default: break;
    }
    if (answer.answered) return answer.result;
    return DefScreenSaverProc(window, message, wParam, lParam);
}
