// Target window of the X11 program and its GLX context, swapping at the display's refresh.
#include "x11/glx_target.h"

#include <X11/Xutil.h>

#include <GL/glx.h>

#include <cstdio>

#include "veltrine/raster_threads.h"
#include "x11/visual_choice.h"

GlxTarget glxTarget = {};

static int windowLost = 0;
// The first X error that was not the target going away, as a message; empty while none came.
static char failure[256];
// GLX's own error codes start here; its bad-drawable and bad-window errors also mean that
// the target is gone.
static int glxErrorBase = -1;
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;

static int IsTargetGone(const XErrorEvent& e) {
    return e.error_code == BadWindow || e.error_code == BadDrawable ||
           (glxErrorBase >= 0 && (e.error_code == glxErrorBase + kGlxBadDrawable ||
                                  e.error_code == glxErrorBase + kGlxBadWindow));
}

// Xlib's default would end the process at once. A target that went away is remembered, as
// the end of its window is an ordinary end; any other error is kept for a message, since
// every request of this program serves the drawing, which is then lost.
static int OnXError(Display* d, XErrorEvent* e) {
    if (IsTargetGone(*e)) {
        windowLost = 1;
    } else if (!failure[0]) {
        char text[128] = {};
        XGetErrorText(d, e->error_code, text, sizeof text);
        std::snprintf(failure, sizeof failure,
                      "veltrine: cannot draw on window 0x%lx: X error %s (request %d.%d)",
                      glxTarget.window, text, e->request_code, e->minor_code);
    }
    return 0;
}

int GlxTargetLost() {
    return windowLost;
}

const char* GlxTargetFailure() {
    return failure[0] ? failure : nullptr;
}

// The own window's size, and the place that -geometry gives (negative offsets from the right
// and bottom edges), on `screen`.
static XSizeHints OwnWindowHints(Display* d, int screen, const OwnGeometry& g) {
    XSizeHints hints = {};
    hints.width = (g.mask & WidthValue) ? static_cast<int>(g.width) : kOwnWindowWidth;
    hints.height = (g.mask & HeightValue) ? static_cast<int>(g.height) : kOwnWindowHeight;
    if (g.mask & (WidthValue | HeightValue)) hints.flags |= USSize;
    if (g.mask & (XValue | YValue)) {
        hints.flags |= USPosition | PWinGravity;
        hints.x = OwnWindowEdge(DisplayWidth(d, screen), hints.width, g.x, g.mask & XNegative);
        hints.y = OwnWindowEdge(DisplayHeight(d, screen), hints.height, g.y, g.mask & YNegative);
        const int fromRight = (g.mask & XNegative) != 0, fromBottom = (g.mask & YNegative) != 0;
        hints.win_gravity = fromBottom ? (fromRight ? SouthEastGravity : SouthWestGravity)
                                       : (fromRight ? NorthEastGravity : NorthWestGravity);
    }
    return hints;
}

// Creates, names and maps the program's own window with `hints`; returns 0 on failure.
static Window CreateOwnWindow(GlxTarget* t, XVisualInfo* vi, XSizeHints hints) {
    Display* d = t->display;
    const Window root = RootWindow(d, vi->screen);
    t->colormap = CreateOwnColormap(d, root, vi);
    XSetWindowAttributes a = {};
    a.colormap = t->colormap;
    a.background_pixel = BlackPixel(d, vi->screen);
    a.border_pixel = 0;
    a.event_mask = StructureNotifyMask | VisibilityChangeMask | KeyPressMask | ExposureMask;
    const Window w =
        XCreateWindow(d, root, hints.x, hints.y, static_cast<unsigned>(hints.width),
                      static_cast<unsigned>(hints.height), 0, vi->depth, InputOutput, vi->visual,
                      CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &a);
    if (!w) return 0;
    t->width = hints.width;
    t->height = hints.height;
    XSetWMNormalHints(d, w, &hints);
    XStoreName(d, w, "veltrine");
    XClassHint hint = {const_cast<char*>("veltrine"), const_cast<char*>("Veltrine")};
    XSetClassHint(d, w, &hint);
    t->deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &t->deleteWindow, 1);
    XMapWindow(d, w);
    return w;
}

// Fails with a message, releasing what was obtained so far.
static int Fail(char* error, size_t size, const char* message, unsigned long id) {
    if (id)
        std::snprintf(error, size, "veltrine: %s 0x%lx", message, id);
    else
        std::snprintf(error, size, "veltrine: %s", message);
    ReleaseGlxTarget();
    return 0;
}

// Fails with a message that ends in the display's name: "MESSAGE display 'NAME'".
static int FailOnDisplay(char* error, size_t size, const char* message, const char* display) {
    std::snprintf(error, size, "veltrine: %s display '%s'", message, display);
    ReleaseGlxTarget();
    return 0;
}

// Takes the root window or the window named by -window-id as the target, as it is.
static int UseExistingWindow(GlxTarget* t, const FrontOptions& front, char* error,
                             size_t errorSize) {
    Display* d = t->display;
    t->window = front.windowId ? front.windowId : DefaultRootWindow(d);
    XWindowAttributes a = {};
    if (!XGetWindowAttributes(d, t->window, &a) || windowLost)
        return Fail(error, errorSize, "no such window", t->window);
    if (a.c_class == InputOnly)
        return Fail(error, errorSize, "cannot draw into the input-only window", t->window);
    t->width = a.width;
    t->height = a.height;
    ChooseRasterThreads(static_cast<long>(a.width) * a.height);
    if (!ChooseGlxVisual(d, XScreenNumberOfScreen(a.screen), XVisualIDFromVisual(a.visual)))
        return Fail(error, errorSize, "OpenGL cannot draw with the visual of window", t->window);
    t->mapped = a.map_state != IsUnmapped;
    XSelectInput(d, t->window, StructureNotifyMask | VisibilityChangeMask);
    return 1;
}

// The visual of the own window: the cheapest OpenGL one, or the one -visual asks for if
// OpenGL draws with it. Null when there is none; the caller frees it.
static XVisualInfo* ChooseOwnVisual(Display* d, const VisualRequest& request) {
    if (request.kind == VisualKind::kBestGl) {
        XVisualInfo wanted = {};
        wanted.visualid = ChooseGlxVisual(d, DefaultScreen(d), 0);
        int n = 0;
        return wanted.visualid ? XGetVisualInfo(d, VisualIDMask, &wanted, &n) : nullptr;
    }
    XVisualInfo* vi = ChooseRequestedVisual(d, DefaultScreen(d), request);
    if (vi && !ChooseGlxVisual(d, vi->screen, vi->visualid)) {
        XFree(vi);
        vi = nullptr;
    }
    return vi;
}

// Creates the program's own window with the visual that -visual asks for.
static int UseOwnWindow(GlxTarget* t, const FrontOptions& front, char* error, size_t errorSize) {
    Display* d = t->display;
    const OwnGeometry& g = front.geometry;
    const long width = (g.mask & WidthValue) ? static_cast<long>(g.width) : kOwnWindowWidth;
    const long height = (g.mask & HeightValue) ? static_cast<long>(g.height) : kOwnWindowHeight;
    ChooseRasterThreads(width * height);
    XVisualInfo* vi = ChooseOwnVisual(d, front.visual);
    if (!vi) {
        char message[128];
        std::snprintf(message, sizeof message, "no OpenGL visual '%s' on",
                      front.visual.text ? front.visual.text : "best");
        return FailOnDisplay(error, errorSize, message, DisplayString(d));
    }
    const XSizeHints hints = OwnWindowHints(d, vi->screen, g);
    const int screenWidth = DisplayWidth(d, vi->screen),
              screenHeight = DisplayHeight(d, vi->screen);
    // A window wholly off the screen would never be seen, so never drawn.
    if (hints.x >= screenWidth || hints.y >= screenHeight || hints.x + hints.width <= 0 ||
        hints.y + hints.height <= 0) {
        XFree(vi);
        std::snprintf(error, errorSize,
                      "veltrine: -geometry puts the %dx%d window at %+d%+d, wholly off the "
                      "%dx%d screen",
                      hints.width, hints.height, hints.x, hints.y, screenWidth, screenHeight);
        ReleaseGlxTarget();
        return 0;
    }
    t->window = CreateOwnWindow(t, vi, hints);
    XFree(vi);
    if (!t->window) return Fail(error, errorSize, "cannot create a window", 0);
    t->ownWindow = 1;
    return 1;
}

// The canvas over a window: a 1x1 child until the window's size is known to fit OpenGL's
// limits. A driver sizes its buffers from the drawable's size as the server has it, which may
// already be one beyond the limits before this program hears of the change; a child that
// only this program resizes keeps every size the driver sees within them.
static int CreateCanvas(GlxTarget* t) {
    if (t->window == DefaultRootWindow(t->display)) {
        t->canvas = t->window;
        return 1;
    }
    XSetWindowAttributes a = {};
    a.border_pixel = 0;
    t->canvas = XCreateWindow(t->display, t->window, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWBorderPixel, &a);
    if (!t->canvas) return 0;
    XMapWindow(t->display, t->canvas);
    return 1;
}

void SizeGlxCanvas(int width, int height) {
    GlxTarget& t = glxTarget;
    if (t.canvas != t.window)
        XResizeWindow(t.display, t.canvas, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
}

// Destroys the canvas and leaves its last picture in the window, as if drawn there. The
// picture waits in a pixmap, since the canvas's going paints the window's background where
// it was.
static void LeaveCanvasPicture(GlxTarget* t) {
    Display* d = t->display;
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    const Pixmap picture =
        XGetGeometry(d, t->canvas, &root, &x, &y, &width, &height, &border, &depth)
            ? XCreatePixmap(d, t->window, width, height, depth)
            : 0;
    const GC gc = picture ? XCreateGC(d, picture, 0, nullptr) : nullptr;
    if (gc) XCopyArea(d, t->canvas, picture, gc, 0, 0, width, height, 0, 0);
    XDestroyWindow(d, t->canvas);
    if (gc) {
        XCopyArea(d, picture, t->window, gc, 0, 0, width, height, 0, 0);
        XFreeGC(d, gc);
    }
    if (picture) XFreePixmap(d, picture);
}

// Makes a context current on the canvas, swapping at the display's refresh.
static int StartGl(GlxTarget* t, char* error, size_t errorSize) {
    if (!CreateCanvas(t)) return Fail(error, errorSize, "cannot create a window in", t->window);
    GlTarget target = {};
    target.kind = GlTargetKind::kX11Window;
    target.nativeDisplay = t->display;
    target.window = t->canvas;
    target.syncSwaps = 1;
    if (!CreateGlxContext(target, &t->gl) || windowLost) {
        if (t->gl.failure == GlFailure::kNoContext)
            return Fail(error, errorSize, "cannot create an OpenGL context", 0);
        return Fail(error, errorSize, "cannot draw with OpenGL on window", t->window);
    }
    XSync(t->display, False);
    if (windowLost) return Fail(error, errorSize, "lost window", t->window);
    if (failure[0]) {
        std::snprintf(error, errorSize, "%s", failure);
        ReleaseGlxTarget();
        return 0;
    }
    return 1;
}

int OpenGlxTarget(const FrontOptions& front, char* error, size_t errorSize) {
    GlxTarget* t = &glxTarget;
    *t = GlxTarget{};
    windowLost = 0;
    failure[0] = '\0';
    glxErrorBase = -1;
    t->display = XOpenDisplay(front.display);
    if (!t->display) {
        const char* name = XDisplayName(front.display);
        if (!*name)
            return Fail(error, errorSize, "no display to open: DISPLAY is not set, no -display", 0);
        return FailOnDisplay(error, errorSize, "cannot open", name);
    }
    XSetErrorHandler(OnXError);
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(t->display, &errorBase, &eventBase))
        return FailOnDisplay(error, errorSize, "no GLX on", DisplayString(t->display));
    glxErrorBase = errorBase;
    const int found = front.windowId || front.root ? UseExistingWindow(t, front, error, errorSize)
                                                   : UseOwnWindow(t, front, error, errorSize);
    return found && StartGl(t, error, errorSize);
}

void ReleaseGlxTarget() {
    GlxTarget* t = &glxTarget;
    if (!t->display) return;
    ReleaseGlContext(&t->gl);
    // A window that went away took its canvas with it, and the own window takes it below.
    if (t->canvas && t->canvas != t->window && !t->ownWindow && !windowLost) LeaveCanvasPicture(t);
    if (t->ownWindow && t->window) XDestroyWindow(t->display, t->window);
    if (t->colormap) XFreeColormap(t->display, t->colormap);
    XCloseDisplay(t->display);
    *t = GlxTarget{};
}
