// glx-clear-swap: the least a GLX program does per frame, for comparison with veltrine:
// clear the root window's back buffer and swap, FRAMES times, DELAY milliseconds apart.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/gl.h>
#include <GL/glx.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 0;
    const long delay = argc > 2 ? std::atol(argv[2]) : 15;
    if (argc != 3 || frames < 1 || delay < 0) {
        std::fprintf(stderr, "usage: glx-clear-swap FRAMES DELAY-MS\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "glx-clear-swap: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a;
    XGetWindowAttributes(d, root, &a);
    XVisualInfo wanted = {};
    wanted.visualid = XVisualIDFromVisual(a.visual);
    int n = 0;
    XVisualInfo* vi = XGetVisualInfo(d, VisualIDMask, &wanted, &n);
    GLXContext context = vi ? glXCreateContext(d, vi, nullptr, True) : nullptr;
    if (!context || !glXMakeCurrent(d, root, context)) {
        std::fprintf(stderr, "glx-clear-swap: no OpenGL context on the root window\n");
        return 1;
    }
    glViewport(0, 0, a.width, a.height);
    const timespec pause = {delay / 1000, (delay % 1000) * 1000000L};
    for (long f = 0; f < frames; ++f) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        glXSwapBuffers(d, root);
        nanosleep(&pause, nullptr);
    }
    glXMakeCurrent(d, None, nullptr);
    glXDestroyContext(d, context);
    XFree(vi);
    XCloseDisplay(d);
    return 0;
}
