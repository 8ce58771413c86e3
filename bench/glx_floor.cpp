// The floor programs' context and clock: what veltrine --root obtains and how it paces its
// frames, with none of its structure.
#include "bench/glx_floor.h"

#include <X11/Xutil.h>

#include <cstdio>

#include "veltrine/raster_threads.h"

int OpenRootContext(const char* program, RootContext* c) {
    *c = RootContext{};
    c->display = XOpenDisplay(nullptr);
    if (!c->display) {
        std::fprintf(stderr, "%s: cannot open the display\n", program);
        return 0;
    }
    c->root = DefaultRootWindow(c->display);
    XWindowAttributes a;
    XGetWindowAttributes(c->display, c->root, &a);
    c->width = a.width;
    c->height = a.height;
    ChooseRasterThreads(static_cast<long>(a.width) * a.height);
    XVisualInfo wanted = {};
    wanted.visualid = XVisualIDFromVisual(a.visual);
    int n = 0;
    XVisualInfo* vi = XGetVisualInfo(c->display, VisualIDMask, &wanted, &n);
    c->context = vi ? glXCreateContext(c->display, vi, nullptr, True) : nullptr;
    if (vi) XFree(vi);
    if (!c->context || !glXMakeCurrent(c->display, c->root, c->context)) {
        std::fprintf(stderr, "%s: no OpenGL context on the root window\n", program);
        CloseRootContext(c);
        return 0;
    }
    return 1;
}

void CloseRootContext(RootContext* c) {
    if (!c->display) return;
    if (c->context) {
        glXMakeCurrent(c->display, None, nullptr);
        glXDestroyContext(c->display, c->context);
    }
    XCloseDisplay(c->display);
    *c = RootContext{};
}

void WaitForFrame(timespec* next, long periodMs) {
    next->tv_nsec += periodMs * 1000000L;
    next->tv_sec += next->tv_nsec / 1000000000L;
    next->tv_nsec %= 1000000000L;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec > next->tv_sec || (now.tv_sec == next->tv_sec && now.tv_nsec > next->tv_nsec))
        *next = now;
    else
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, next, nullptr);
}
