// Target window and GLX context of the X11 program, with the swap interval set to the
// display's refresh where GLX offers a way to do so.
#include "x11/glx_target.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

#include "x11/raster_threads.h"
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

// What a configuration costs, lowest first: a double-buffered, full-speed one with 8-bit
// true colour and no alpha (which a compositor would blend) comes before any other, then the
// fewer the bits of the buffers that every frame pays for and nothing reads: the renderer
// tests neither depth nor stencil, and uses neither accumulation nor samples.
static long ConfigCost(Display* d, GLXFBConfig c) {
    auto get = [d, c](int attribute) {
        int value = 0;
        glXGetFBConfigAttrib(d, c, attribute, &value);
        return value;
    };
    const long lesser =
        (!get(GLX_DOUBLEBUFFER)) << 4 | (get(GLX_CONFIG_CAVEAT) == GLX_SLOW_CONFIG) << 3 |
        (get(GLX_X_VISUAL_TYPE) != GLX_TRUE_COLOR) << 2 |
        (get(GLX_RED_SIZE) < 8 || get(GLX_GREEN_SIZE) < 8 || get(GLX_BLUE_SIZE) < 8) << 1 |
        (get(GLX_ALPHA_SIZE) > 0);
    const long unusedBits = get(GLX_DEPTH_SIZE) + get(GLX_STENCIL_SIZE) + get(GLX_ACCUM_RED_SIZE) +
                            get(GLX_ACCUM_GREEN_SIZE) + get(GLX_ACCUM_BLUE_SIZE) +
                            get(GLX_ACCUM_ALPHA_SIZE) + 32 * get(GLX_SAMPLES);
    return lesser << 16 | unusedBits;
}

// The cheapest RGBA window configuration of the screen: of the given visual (an existing
// window's), or of any double-buffered visual when `visual` is 0 (the own window). Null when
// there is none.
static GLXFBConfig ChooseConfig(Display* d, int screen, VisualID visual) {
    int n = 0;
    GLXFBConfig* configs = glXGetFBConfigs(d, screen, &n);
    if (!configs) return nullptr;
    GLXFBConfig best = nullptr;
    long bestCost = 0;
    for (int i = 0; i < n; ++i) {
        int id = 0, render = 0, drawable = 0, doubled = 0;
        glXGetFBConfigAttrib(d, configs[i], GLX_VISUAL_ID, &id);
        glXGetFBConfigAttrib(d, configs[i], GLX_RENDER_TYPE, &render);
        glXGetFBConfigAttrib(d, configs[i], GLX_DRAWABLE_TYPE, &drawable);
        glXGetFBConfigAttrib(d, configs[i], GLX_DOUBLEBUFFER, &doubled);
        if (!id || !(render & GLX_RGBA_BIT) || !(drawable & GLX_WINDOW_BIT)) continue;
        if (visual ? static_cast<VisualID>(id) != visual : !doubled) continue;
        const long cost = ConfigCost(d, configs[i]);
        if (!best || cost < bestCost) {
            best = configs[i];
            bestCost = cost;
        }
    }
    XFree(configs);
    return best;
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

    GLXFBConfig config = nullptr;
    if (front.windowId || front.root) {
        t->window = front.windowId ? front.windowId : DefaultRootWindow(d);
        XWindowAttributes a = {};
        if (!XGetWindowAttributes(d, t->window, &a) || windowLost)
            return Fail(error, errorSize, "no such window", t->window);
        if (a.c_class == InputOnly)
            return Fail(error, errorSize, "cannot draw into the input-only window", t->window);
        t->width = a.width;
        t->height = a.height;
        ChooseRasterThreads(static_cast<long>(a.width) * a.height);
        config = ChooseConfig(d, XScreenNumberOfScreen(a.screen), XVisualIDFromVisual(a.visual));
        if (!config)
            return Fail(error, errorSize, "OpenGL cannot draw with the visual of window",
                        t->window);
        t->mapped = a.map_state != IsUnmapped;
        XSelectInput(d, t->window, StructureNotifyMask | VisibilityChangeMask);
    } else {
        const OwnGeometry& g = front.geometry;
        const long width = (g.mask & WidthValue) ? static_cast<long>(g.width) : kOwnWindowWidth;
        const long height = (g.mask & HeightValue) ? static_cast<long>(g.height) : kOwnWindowHeight;
        ChooseRasterThreads(width * height);
        XVisualInfo* vi = nullptr;
        if (front.visual.kind == VisualKind::kBestGl) {
            config = ChooseConfig(d, DefaultScreen(d), 0);
            if (config) vi = glXGetVisualFromFBConfig(d, config);
        } else {
            vi = ChooseRequestedVisual(d, DefaultScreen(d), front.visual);
            if (vi) config = ChooseConfig(d, vi->screen, vi->visualid);
            if (vi && !config) {
                XFree(vi);
                vi = nullptr;
            }
        }
        if (!vi) {
            char message[128];
            std::snprintf(message, sizeof message, "no OpenGL visual '%s' on",
                          front.visual.text ? front.visual.text : "best");
            return FailOnDisplay(error, errorSize, message, DisplayString(d));
        }
        t->window = CreateOwnWindow(t, vi, front.geometry);
        XFree(vi);
        if (!t->window) return Fail(error, errorSize, "cannot create a window", 0);
        t->ownWindow = 1;
    }
    t->context = glXCreateNewContext(d, config, GLX_RGBA_TYPE, nullptr, True);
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
