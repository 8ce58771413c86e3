// What the GLX floor programs that veltrine is measured against share with it: a context on
// the root window's visual, the rasteriser's threads chosen alike, and frames on a fixed period.
#pragma once

#include <X11/Xlib.h>

#include <GL/glx.h>
#include <time.h>

struct RootContext {
    Display* display;
    Window root;
    GLXContext context;
    int width, height;
};

// Opens the display and makes a context current on its root window. Returns non-zero on
// success, else prints why on stderr, prefixed by `program`, and holds nothing.
int OpenRootContext(const char* program, RootContext* c);
// Releases the context and the display.
void CloseRootContext(RootContext* c);

// Waits for the next frame of a `periodMs` clock that started at `*next`, which it advances;
// a late frame moves the clock on instead of bringing a burst of frames after it (as veltrine).
void WaitForFrame(timespec* next, long periodMs);
