// The native programs' OpenGL contexts behind one interface: a context is created for a
// target (an off-screen buffer, an X11 window, a window of an EGL platform such as Wayland),
// made current, presented (its buffers swapped, or its frame read back) and released.
#pragma once

#include <cstddef>
#include <cstdint>

enum class GlTargetKind {
    kOffscreen, // a buffer of width x height pixels that no window shows (EGL)
    kX11Window, // an existing X11 window (GLX)
    kEglWindow, // a native window of an EGL platform, e.g. a wl_egl_window (EGL)
};

// What a context is to draw into. Only the fields of the kind are read; the size of a window
// is the window's own.
struct GlTarget {
    GlTargetKind kind = GlTargetKind::kOffscreen;
    int width = 0, height = 0;     // off-screen: the buffer's size
    void* nativeDisplay = nullptr; // X11: the Display*; EGL window: the platform's (wl_display*)
    unsigned long window = 0;      // X11: the window's id
    void* nativeWindow = nullptr;  // EGL window: the platform's window (wl_egl_window*)
    unsigned eglPlatform = 0;      // EGL window: the EGL platform, e.g. EGL_PLATFORM_WAYLAND_KHR
    int hardware = 0;              // off-screen: draw on a hardware device instead of llvmpipe
    int syncSwaps = 0;             // windows: swaps wait for the display's refresh
};

// Why the last creation failed, for the caller's message.
enum class GlFailure {
    kNone,
    kNoDisplay,  // no EGL display of the platform (or no hardware device), or no GLX
    kNoConfig,   // no configuration that draws RGBA into the target
    kNoSurface,  // EGL refused the pbuffer or the window surface
    kNoContext,  // no OpenGL context of the compatibility profile
    kNotCurrent, // the context cannot be made current on the target
    kBadTarget,  // a size outside 1..kMaxOffscreenSide, or a second display while one is held
};

struct GlContext;

// What each platform does for its contexts, filled in by the platform's creation function.
struct GlContextOps {
    int (*makeCurrent)(GlContext* c);
    int (*present)(GlContext* c);
    void (*release)(GlContext* c);
};

// One context and what it draws into. The handles are the platform's own, held here as the
// pointers and numbers they are (EGLDisplay and EGLContext are pointers, an X window an id).
struct GlContext {
    const GlContextOps* ops; // null while nothing is held
    GlTargetKind kind;
    int width, height;
    // Off-screen: the frame that the last PresentGlFrame read back, RGBA, rows bottom to top
    // as glReadPixels gives them: pixel (x, y) is at (y * width + x) * 4.
    uint8_t* pixels;
    void* display;          // EGLDisplay, or the X11 Display* (the caller's)
    void* context;          // EGLContext or GLXContext
    void* surface;          // EGLSurface: the pbuffer or the window surface
    unsigned long drawable; // GLX: the X window
    GlFailure failure;
};

// The largest width or height of an off-screen buffer, so that it stays well within memory.
constexpr int kMaxOffscreenSide = 8192;

// Create a context for `target` into *c and make it current; whatever *c held is released
// first. Return non-zero on success; on failure *c holds nothing and c->failure says why.
// EGL (egl_context.cpp): off-screen buffers and EGL platform windows.
int CreateEglContext(const GlTarget& target, GlContext* c);
// GLX (glx_context.cpp): X11 windows, with the cheapest configuration of the window's visual.
int CreateGlxContext(const GlTarget& target, GlContext* c);
// The visual of the configuration that CreateGlxContext would choose on an X11 screen: of
// `visual` (which it returns), or of any double-buffered one when `visual` is 0, for a window
// of the program's own. 0 when OpenGL cannot draw so. `display` is the Display*.
unsigned long ChooseGlxVisual(void* display, int screen, unsigned long visual);

// Makes the context current on its target; returns non-zero on success.
int MakeGlContextCurrent(GlContext* c);
// Shows the frame drawn since the last call: swaps a window's buffers, or reads an off-screen
// frame back into c->pixels. Returns non-zero on success.
int PresentGlFrame(GlContext* c);
// Releases whatever the context holds, making no context current if it was; safe to call
// when nothing is held.
void ReleaseGlContext(GlContext* c);
// For the platforms' creation functions: releases what *c holds so far, records why the
// creation failed and returns 0.
int FailGlContext(GlContext* c, GlFailure why);
// Whether the space-separated list `extensions` (may be null) names `name`.
int HasGlExtension(const char* extensions, const char* name);
// The index of the cheapest of `count` configurations, where cost(i) is a configuration's
// cost and a negative cost rules it out; the first of equal costs wins. -1 when none is left.
template <typename Cost> int CheapestGlConfig(int count, Cost cost) {
    int best = -1;
    long bestCost = 0;
    for (int i = 0; i < count; ++i) {
        const long c = cost(i);
        if (c >= 0 && (best < 0 || c < bestCost)) {
            best = i;
            bestCost = c;
        }
    }
    return best;
}
// The four bytes (red, green, blue, alpha) of pixel (x, y) of an off-screen frame, with y
// counted from the bottom.
inline const uint8_t* GlPixel(const GlContext& c, int x, int y) {
    return c.pixels + (static_cast<size_t>(y) * static_cast<size_t>(c.width) + x) * 4;
}
