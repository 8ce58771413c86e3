// A Wayland surface's window for OpenGL: its wl_egl_window and the GL context module's EGL
// context on it (render/gl_context.h), one per surface.
#pragma once

#include "context/gl_context.h"

struct wl_display;
struct wl_egl_window;
struct wl_surface;

struct EglWindow {
    wl_egl_window* window;
    GlContext gl;
    int width, height; // of the buffer, in pixels
};

// Creates the window of width x height pixels for `surface` on `display`, with its context
// current, or gives an existing one the new size. Swaps do not wait for the compositor, whose
// frame callbacks pace the program. Returns non-zero on success; on failure nothing is held.
int FitEglWindow(EglWindow* w, wl_display* display, wl_surface* surface, int width, int height);
// Makes the window's context current; returns non-zero on success.
int MakeEglWindowCurrent(EglWindow* w);
// Shows the drawn frame: the buffer goes to the compositor with the surface's commit.
int SwapEglWindow(EglWindow* w);
// Releases the context and the window; safe to call when nothing is held.
void ReleaseEglWindow(EglWindow* w);
