// Target window and GLX context of the X11 program, with the swap interval set to the
// display's refresh where GLX offers a way to do so.
#include "x11/glx_target.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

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

// Sets a swap interval of one frame through whichever of the three extensions is offered.
static void EnableVsync(const GlxTarget* t) {
    const char* extensions = glXQueryExtensionsString(t->display, DefaultScreen(t->display));
    if (!extensions) return;
    auto has = [extensions](const char* name) {
        const size_t n = std::strlen(name);
        for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + n, name))
            if ((p == extensions || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return 1;
        return 0;
    };
    auto find = [](const char* name) {
        return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
    };
    if (has("GLX_EXT_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(find("glXSwapIntervalEXT")))
            set(t->display, t->window, 1);
    } else if (has("GLX_MESA_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(find("glXSwapIntervalMESA")))
            set(1);
    } else if (has("GLX_SGI_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALSGIPROC>(find("glXSwapIntervalSGI")))
            set(1);
    }
}

// A double-buffered true-colour GL visual for the own window, else any RGBA GL visual.
static XVisualInfo* ChooseOwnVisual(Display* d) {
    int wanted[] = {
        GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    if (XVisualInfo* vi = glXChooseVisual(d, DefaultScreen(d), wanted)) return vi;
    int any[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    return glXChooseVisual(d, DefaultScreen(d), any);
}

// The visual of an existing window, if OpenGL can draw with it.
static XVisualInfo* VisualOfWindow(Display* d, const XWindowAttributes& a) {
    XVisualInfo wanted = {};
    wanted.visualid = XVisualIDFromVisual(a.visual);
    wanted.screen = XScreenNumberOfScreen(a.screen);
    int n = 0;
    XVisualInfo* vi = XGetVisualInfo(d, VisualIDMask | VisualScreenMask, &wanted, &n);
    if (!vi) return nullptr;
    int gl = 0, rgba = 0;
    if (glXGetConfig(d, vi, GLX_USE_GL, &gl) != 0 || !gl ||
        glXGetConfig(d, vi, GLX_RGBA, &rgba) != 0 || !rgba) {
        XFree(vi);
        return nullptr;
    }
    return vi;
}

// Creates, names and maps the program's own window, of the size and at the place that
// -geometry gives (negative offsets from the right and bottom edges); returns 0 on failure.
static Window CreateOwnWindow(GlxTarget* t, XVisualInfo* vi, const OwnGeometry& g) {
    Display* d = t->display;
    const Window root = RootWindow(d, vi->screen);
    XSizeHints hints = {};
    hints.width = (g.mask & WidthValue) ? static_cast<int>(g.width) : kOwnWindowWidth;
    hints.height = (g.mask & HeightValue) ? static_cast<int>(g.height) : kOwnWindowHeight;
    if (g.mask & (WidthValue | HeightValue)) hints.flags |= USSize;
    if (g.mask & (XValue | YValue)) {
        hints.flags |= USPosition | PWinGravity;
        hints.x = (g.mask & XNegative) ? DisplayWidth(d, vi->screen) - hints.width + g.x : g.x;
        hints.y = (g.mask & YNegative) ? DisplayHeight(d, vi->screen) - hints.height + g.y : g.y;
        const int fromRight = (g.mask & XNegative) != 0, fromBottom = (g.mask & YNegative) != 0;
        hints.win_gravity = fromBottom ? (fromRight ? SouthEastGravity : SouthWestGravity)
                                       : (fromRight ? NorthEastGravity : NorthWestGravity);
    }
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
    Display* d = t->display;
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(d, &errorBase, &eventBase))
        return FailOnDisplay(error, errorSize, "no GLX on", DisplayString(d));
    glxErrorBase = errorBase;

    XVisualInfo* vi = nullptr;
    if (front.windowId || front.root) {
        t->window = front.windowId ? front.windowId : DefaultRootWindow(d);
        XWindowAttributes a = {};
        if (!XGetWindowAttributes(d, t->window, &a) || windowLost)
            return Fail(error, errorSize, "no such window", t->window);
        if (a.c_class == InputOnly)
            return Fail(error, errorSize, "cannot draw into the input-only window", t->window);
        vi = VisualOfWindow(d, a);
        if (!vi)
            return Fail(error, errorSize, "OpenGL cannot draw with the visual of window",
                        t->window);
        t->width = a.width;
        t->height = a.height;
        t->mapped = a.map_state != IsUnmapped;
        XSelectInput(d, t->window, StructureNotifyMask | VisibilityChangeMask);
    } else {
        vi = front.visual.kind == VisualKind::kBestGl
                 ? ChooseOwnVisual(d)
                 : ChooseRequestedVisual(d, DefaultScreen(d), front.visual);
        if (!vi) {
            char message[128];
            std::snprintf(message, sizeof message, "no OpenGL visual '%s' on",
                          front.visual.text ? front.visual.text : "best");
            return FailOnDisplay(error, errorSize, message, DisplayString(d));
        }
        t->window = CreateOwnWindow(t, vi, front.geometry);
        if (!t->window) {
            XFree(vi);
            return Fail(error, errorSize, "cannot create a window", 0);
        }
        t->ownWindow = 1;
    }
    t->context = glXCreateContext(d, vi, nullptr, True);
    XFree(vi);
    if (!t->context) return Fail(error, errorSize, "cannot create an OpenGL context", 0);
    if (!glXMakeCurrent(d, t->window, t->context) || windowLost)
        return Fail(error, errorSize, "cannot draw with OpenGL on window", t->window);
    EnableVsync(t);
    XSync(d, False);
    if (windowLost) return Fail(error, errorSize, "lost window", t->window);
    if (failure[0]) {
        std::snprintf(error, errorSize, "%s", failure);
        ReleaseGlxTarget();
        return 0;
    }
    return 1;
}

void ReleaseGlxTarget() {
    GlxTarget* t = &glxTarget;
    if (!t->display) return;
    if (t->context) {
        glXMakeCurrent(t->display, None, nullptr);
        glXDestroyContext(t->display, t->context);
    }
    if (t->ownWindow && t->window) XDestroyWindow(t->display, t->window);
    if (t->colormap) XFreeColormap(t->display, t->colormap);
    XCloseDisplay(t->display);
    *t = GlxTarget{};
}
