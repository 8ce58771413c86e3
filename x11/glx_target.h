// The window the X11 program draws on and its GLX context: the root window, a window named
// by id, or a window of its own.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>

#include "context/gl_context.h"
#include "veltrine/options.h"

// Default size of the program's own window.
constexpr int kOwnWindowWidth = 1280;
constexpr int kOwnWindowHeight = 720;

// The one drawing target of the process and what is known of its state.
struct GlxTarget {
    Display* display;
    Window window;
    int ownWindow; // created here, so destroyed here; other windows are left alone
    // What OpenGL draws in: a child of the window that covers it and takes a new size only
    // from this program, once OpenGL can draw that size; the root window itself.
    Window canvas;
    Colormap colormap;
    GlContext gl;
    Atom deleteWindow; // WM_DELETE_WINDOW, for the own window's close box
    int width, height;
    int mapped;
    int obscured;
};

extern GlxTarget glxTarget;

// Opens the display, finds or creates the target window, selects its events and makes a
// GLX context current on it. Returns non-zero on success, else a one-line message is in
// `error` and whatever was obtained has been released.
int OpenGlxTarget(const FrontOptions& front, char* error, size_t errorSize);
// Gives the canvas the target's size, which OpenGL must be able to draw.
void SizeGlxCanvas(int width, int height);
// Releases the context, the canvas, the own window and its colormap, and the display, in
// that order.
void ReleaseGlxTarget();
// Non-zero once an X request failed because the target window no longer exists.
int GlxTargetLost();
// Once any other X request has failed, the window can no longer be drawn on as asked: a
// one-line message naming the window and the error; null while nothing failed.
const char* GlxTargetFailure();
