// The Wayland piece of the GL context module's EGL windows: a wl_egl_window per surface, on
// EGL's Wayland platform.
#include "wayland/egl_window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-egl.h>

int FitEglWindow(EglWindow* w, wl_display* display, wl_surface* surface, int width, int height) {
    if (w->window) {
        if (w->width != width || w->height != height)
            wl_egl_window_resize(w->window, width, height, 0, 0);
        w->width = width;
        w->height = height;
        return 1;
    }
    w->window = wl_egl_window_create(surface, width, height);
    if (!w->window) return 0;
    GlTarget target;
    target.kind = GlTargetKind::kEglWindow;
    target.width = width;
    target.height = height;
    target.nativeDisplay = display;
    target.nativeWindow = w->window;
    target.eglPlatform = EGL_PLATFORM_WAYLAND_KHR;
    // A swap that waited for the compositor would stall every output behind a hidden one.
    target.syncSwaps = 0;
    if (!CreateEglContext(target, &w->gl)) {
        ReleaseEglWindow(w);
        return 0;
    }
    w->width = width;
    w->height = height;
    return 1;
}

int MakeEglWindowCurrent(EglWindow* w) {
    return MakeGlContextCurrent(&w->gl);
}

int SwapEglWindow(EglWindow* w) {
    return PresentGlFrame(&w->gl);
}

void ReleaseEglWindow(EglWindow* w) {
    ReleaseGlContext(&w->gl);
    if (w->window) wl_egl_window_destroy(w->window);
    *w = EglWindow{};
}
