// A rendering mode of the saver window as a table of its handlers. ScreenSaverProc picks one
// table at WM_CREATE and from then on calls only through it, so no handler asks for the mode.
#pragma once

#include <windows.h>

// A handler's reply: answered with `result`, or handed on to DefScreenSaverProc, whose
// result ScreenSaverProc then returns.
struct Answer {
    int answered;
    LRESULT result;
};

constexpr Answer kHandOn = {0, 0};
constexpr Answer Answered(LRESULT result) {
    return {1, result};
}

// The mode's part of each message ScreenSaverProc handles; what both modes do (loading the
// settings, the frame timer, advancing the scene, the quit message) stays in ScreenSaverProc.
struct SaverMode {
    // WM_CREATE, after the settings are loaded: the device context and the mode's set-up.
    // Zero when the frame timer must not be started.
    int (*create)(HWND window);
    // WM_SIZE, with the client area's width and height.
    Answer (*size)(HWND window, LONG width, LONG height);
    // WM_TIMER, after the scene has advanced: shows the frame or asks for a paint.
    void (*timer)(HWND window);
    Answer (*paint)(HWND window);
    Answer (*queryNewPalette)(HWND window);
    // WM_PALETTECHANGED; `changer` is the window that changed the system palette.
    Answer (*paletteChanged)(HWND window, HWND changer);
    // WM_DESTROY, after the timer is killed: releases the whole render state.
    void (*destroy)(HWND window);
};
