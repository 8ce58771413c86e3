// OpenGL on Wayland surfaces through EGL: one desktop GL compatibility context on the
// connection, made current on each surface's EGL window surface in turn.
#pragma once

#include <EGL/egl.h>

#include <cstddef>

struct wl_display;
struct wl_egl_window;
struct wl_surface;

// The one context of the connection.
struct EglWaylandContext {
    EGLDisplay display;
    EGLConfig config;
    EGLContext context;
};

// One surface's window and its EGL surface.
struct EglWindow {
    wl_egl_window* window;
    EGLSurface surface;
    int width, height; // of the buffer, in pixels
};

extern EglWaylandContext eglWaylandContext;

// Starts EGL on the connection with an opaque RGB window configuration and creates the
// context. Returns non-zero on success, else a one-line message is in `error` and nothing is
// held.
int CreateEglWaylandContext(wl_display* display, char* error, size_t errorSize);
void ReleaseEglWaylandContext();
// Creates the window of width x height pixels for `surface`, or gives an existing one the new
// size. Returns non-zero on success.
int FitEglWindow(EglWindow* w, wl_surface* surface, int width, int height);
// Makes the context current on the window; the swap does not wait for the compositor, whose
// frame callbacks pace the program. Returns non-zero on success.
int MakeEglWindowCurrent(const EglWindow& w);
// Shows the drawn frame: the buffer goes to the compositor with the surface's commit.
int SwapEglWindow(const EglWindow& w);
void ReleaseEglWindow(EglWindow* w);
