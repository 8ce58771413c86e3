// x11-test-window: a plain window for the X11 program's tests to draw into, or with
// "input-only" one that nothing can draw into. Prints the window's id in hex, then keeps the
// window until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int width = 0, height = 0, x = 0, y = 0;
    const bool inputOnly = argc == 3 && std::strcmp(argv[2], "input-only") == 0;
    if ((argc != 2 && !inputOnly) ||
        std::sscanf(argv[1], "%dx%d+%d+%d", &width, &height, &x, &y) < 2 || width < 1 ||
        height < 1) {
        std::fprintf(stderr, "usage: x11-test-window WxH[+X+Y] [input-only]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x11-test-window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    XSetWindowAttributes a = {};
    a.background_pixel = BlackPixel(d, screen);
    a.override_redirect = True;
    // An input-only window takes neither a background nor a depth.
    const Window w = XCreateWindow(
        d, RootWindow(d, screen), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
        0, inputOnly ? 0 : CopyFromParent, inputOnly ? InputOnly : InputOutput, CopyFromParent,
        inputOnly ? CWOverrideRedirect : CWBackPixel | CWOverrideRedirect, &a);
    XStoreName(d, w, "x11-test-window");
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) break;
    }
    std::printf("0x%lx\n", w);
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
    }
}
