// Target window and GLX context of the X11 program, with the swap interval set to the
// display's refresh where GLX offers a way to do so.
#include "x11/glx_target.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

#include "x11/raster_threads.h"

GlxTarget glxTarget = {};

static int windowLost = 0;

// Remembers that the target went away instead of ending the process, as Xlib's default does.
static int OnXError(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow || e->error_code == BadDrawable) windowLost = 1;
    return 0;
}

int GlxTargetLost() {
    return windowLost;
}

// Sets a swap interval of one frame through whichever of the three extensions is offered.
static void EnableVsync(GlxTarget* t) {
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
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(find("glXSwapIntervalEXT"))) {
            set(t->display, t->window, 1);
            t->vsync = "GLX_EXT_swap_control";
        }
    } else if (has("GLX_MESA_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALMESAPROC>(find("glXSwapIntervalMESA"))) {
            set(1);
            t->vsync = "GLX_MESA_swap_control";
        }
    } else if (has("GLX_SGI_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALSGIPROC>(find("glXSwapIntervalSGI"))) {
            set(1);
            t->vsync = "GLX_SGI_swap_control";
        }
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

// Creates, names and maps the program's own window; returns 0 on failure.
static Window CreateOwnWindow(GlxTarget* t, XVisualInfo* vi) {
    Display* d = t->display;
    const Window root = RootWindow(d, vi->screen);
    t->colormap = XCreateColormap(d, root, vi->visual, AllocNone);
    XSetWindowAttributes a = {};
    a.colormap = t->colormap;
    a.background_pixel = BlackPixel(d, vi->screen);
    a.border_pixel = 0;
    a.event_mask = StructureNotifyMask | VisibilityChangeMask | KeyPressMask | ExposureMask;
    const Window w =
        XCreateWindow(d, root, 0, 0, kOwnWindowWidth, kOwnWindowHeight, 0, vi->depth, InputOutput,
                      vi->visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &a);
    if (!w) return 0;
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

int OpenGlxTarget(const FrontOptions& front, char* error, size_t errorSize) {
    GlxTarget* t = &glxTarget;
    *t = GlxTarget{};
    windowLost = 0;
    t->display = XOpenDisplay(nullptr);
    if (!t->display) return Fail(error, errorSize, "cannot open the X display", 0);
    XSetErrorHandler(OnXError);
    Display* d = t->display;
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(d, &errorBase, &eventBase))
        return Fail(error, errorSize, "the X display offers no GLX", 0);

    GLXFBConfig config = nullptr;
    if (front.windowId || front.root) {
        t->window = front.windowId ? front.windowId : DefaultRootWindow(d);
        XWindowAttributes a = {};
        if (!XGetWindowAttributes(d, t->window, &a) || windowLost)
            return Fail(error, errorSize, "no such window", t->window);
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
        ChooseRasterThreads(static_cast<long>(kOwnWindowWidth) * kOwnWindowHeight);
        config = ChooseConfig(d, DefaultScreen(d), 0);
        XVisualInfo* vi = config ? glXGetVisualFromFBConfig(d, config) : nullptr;
        if (!vi) return Fail(error, errorSize, "no OpenGL visual on this display", 0);
        t->window = CreateOwnWindow(t, vi);
        XFree(vi);
        if (!t->window) return Fail(error, errorSize, "cannot create a window", 0);
        t->ownWindow = 1;
        t->width = kOwnWindowWidth;
        t->height = kOwnWindowHeight;
    }
    t->context = glXCreateNewContext(d, config, GLX_RGBA_TYPE, nullptr, True);
    if (!t->context) return Fail(error, errorSize, "cannot create an OpenGL context", 0);
    if (!glXMakeCurrent(d, t->window, t->context) || windowLost)
        return Fail(error, errorSize, "cannot draw with OpenGL on window", t->window);
    EnableVsync(t);
    XSync(d, False);
    if (windowLost) return Fail(error, errorSize, "lost window", t->window);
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
