// The GLX set-up of the floor programs that veltrine is measured against: a context on the
// root window's visual, with the rasteriser's threads chosen as veltrine chooses them.
#pragma once

#include <X11/Xlib.h>

#include <GL/glx.h>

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
