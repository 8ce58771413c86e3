// The EGL display, context and window surfaces of the Wayland client.
#include "wayland/egl_window.h"

#include <EGL/eglext.h>
#include <wayland-egl.h>

#include <cstdio>

EglWaylandContext eglWaylandContext = {EGL_NO_DISPLAY, nullptr, EGL_NO_CONTEXT};

static int Fail(char* error, size_t size, const char* step) {
    std::snprintf(error, size, "veltrine: %s (EGL error 0x%04x)", step, eglGetError());
    ReleaseEglWaylandContext();
    return 0;
}

// An opaque window configuration of 8-bit RGB for desktop OpenGL: with an alpha channel the
// compositor would blend the picture with what lies below it. Of those EGL offers, the one
// with the fewest depth and stencil bits, which nothing reads.
static EGLConfig ChooseConfig(EGLDisplay d) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    EGLConfig configs[64];
    EGLint n = 0;
    if (!eglChooseConfig(d, wanted, configs, 64, &n)) return nullptr;
    EGLConfig best = nullptr;
    EGLint bestCost = 0;
    for (EGLint i = 0; i < n; ++i) {
        EGLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
        eglGetConfigAttrib(d, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(d, configs[i], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(d, configs[i], EGL_BLUE_SIZE, &blue);
        eglGetConfigAttrib(d, configs[i], EGL_ALPHA_SIZE, &alpha);
        eglGetConfigAttrib(d, configs[i], EGL_DEPTH_SIZE, &depth);
        eglGetConfigAttrib(d, configs[i], EGL_STENCIL_SIZE, &stencil);
        if (red != 8 || green != 8 || blue != 8 || alpha != 0) continue;
        if (!best || depth + stencil < bestCost) {
            best = configs[i];
            bestCost = depth + stencil;
        }
    }
    return best;
}

int CreateEglWaylandContext(wl_display* display, char* error, size_t errorSize) {
    EglWaylandContext* c = &eglWaylandContext;
    c->display = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display, nullptr);
    if (c->display == EGL_NO_DISPLAY)
        return Fail(error, errorSize, "no EGL for the Wayland display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(c->display, &major, &minor)) {
        c->display = EGL_NO_DISPLAY;
        return Fail(error, errorSize, "cannot start EGL on the Wayland display");
    }
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail(error, errorSize, "EGL offers no desktop OpenGL");
    c->config = ChooseConfig(c->display);
    if (!c->config) return Fail(error, errorSize, "EGL has no opaque RGB window configuration");
    // The compatibility profile, for the renderer's OpenGL 1.1 immediate mode.
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    c->context = eglCreateContext(c->display, c->config, EGL_NO_CONTEXT, attributes);
    if (c->context == EGL_NO_CONTEXT)
        return Fail(error, errorSize, "cannot create an OpenGL context");
    return 1;
}

void ReleaseEglWaylandContext() {
    EglWaylandContext* c = &eglWaylandContext;
    if (c->display != EGL_NO_DISPLAY) {
        eglMakeCurrent(c->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (c->context != EGL_NO_CONTEXT) eglDestroyContext(c->display, c->context);
        eglTerminate(c->display);
    }
    eglReleaseThread();
    *c = EglWaylandContext{EGL_NO_DISPLAY, nullptr, EGL_NO_CONTEXT};
}

int FitEglWindow(EglWindow* w, wl_surface* surface, int width, int height) {
    if (w->window) {
        if (w->width != width || w->height != height)
            wl_egl_window_resize(w->window, width, height, 0, 0);
        w->width = width;
        w->height = height;
        return 1;
    }
    const EglWaylandContext& c = eglWaylandContext;
    w->window = wl_egl_window_create(surface, width, height);
    if (!w->window) return 0;
    w->surface = eglCreatePlatformWindowSurface(c.display, c.config, w->window, nullptr);
    if (w->surface == EGL_NO_SURFACE) {
        ReleaseEglWindow(w);
        return 0;
    }
    w->width = width;
    w->height = height;
    // The frame loop waits for the compositor's frame callbacks itself; a swap that waited
    // as well would stall every output behind one that is hidden.
    if (!MakeEglWindowCurrent(*w)) {
        ReleaseEglWindow(w);
        return 0;
    }
    eglSwapInterval(c.display, 0);
    return 1;
}

int MakeEglWindowCurrent(const EglWindow& w) {
    const EglWaylandContext& c = eglWaylandContext;
    return eglMakeCurrent(c.display, w.surface, w.surface, c.context) == EGL_TRUE;
}

int SwapEglWindow(const EglWindow& w) {
    return eglSwapBuffers(eglWaylandContext.display, w.surface) == EGL_TRUE;
}

void ReleaseEglWindow(EglWindow* w) {
    const EglWaylandContext& c = eglWaylandContext;
    if (w->surface != EGL_NO_SURFACE && w->surface) {
        // A surface current on the context is released only once the context lets it go.
        if (eglGetCurrentSurface(EGL_DRAW) == w->surface)
            eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(c.display, w->surface);
    }
    if (w->window) wl_egl_window_destroy(w->window);
    *w = EglWindow{nullptr, EGL_NO_SURFACE, 0, 0};
}
