// The screen saver library's own state and pieces: the saver window it creates around
// ScreenSaverProc, its message loop, and the display-power watch.
#pragma once

#include <windows.h>

// State of the one saver window of the process.
struct SaverLibrary {
    HWND window;
    HWND parent;        // the preview's parent window; null full screen
    int fullScreen;     // zero: preview, or a window the library did not create
    int closing;        // set once the window is to close; no frame is drawn after it
    int displayOff;     // Windows reports the display as off; frames pause
    int mouseSeen;      // the first mouse position has arrived
    POINT mouse;        // that first position, in client coordinates
    HANDLE powerNotify; // the display-state registration, null without one
};

extern SaverLibrary saverLibrary;

extern const char kSaverClassName[];

// Registers WindowsScreenSaverClass for `instance`; non-zero on success.
int RegisterSaverClass(HINSTANCE instance);
// Creates the saver window: a preview child of `parent`, or full screen when it is null.
HWND CreateSaverWindow(HINSTANCE instance, HWND parent);
// Dispatches messages until the quit message, or until a preview's parent window, or the
// preview's own window, no longer exists; the saver or preview run's exit code.
int RunMessageLoop();
// The class's window procedure: the library's own handling around ScreenSaverProc.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Marks the saver as closing and asks the window to close.
void BeginClosing(HWND window);

// Asks Windows to report display on and off to `window`, where the system offers it.
void WatchDisplayPower(HWND window);
// Ends the watch that WatchDisplayPower started, if any.
void EndDisplayPowerWatch();
// Handles WM_POWERBROADCAST; non-zero when it carried the display state, now in displayOff.
int ReadDisplayPowerMessage(WPARAM wParam, LPARAM lParam);
