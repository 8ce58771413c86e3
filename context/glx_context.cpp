// OpenGL contexts on X11 windows through GLX: the cheapest configuration of the window's
// visual, and a swap interval of one frame where GLX offers a way to set it.
#include <X11/Xlib.h>

#include <GL/glx.h>

#include "context/gl_context.h"

// Sets a swap interval of one frame through whichever of the three extensions is offered.
static void EnableVsync(Display* d, Window w) {
    const char* extensions = glXQueryExtensionsString(d, DefaultScreen(d));
    auto has = [extensions](const char* name) { return HasGlExtension(extensions, name); };
    auto find = [](const char* name) {
        return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
    };
    if (has("GLX_EXT_swap_control")) {
        if (auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(find("glXSwapIntervalEXT")))
            set(d, w, 1);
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
    const int best = CheapestGlConfig(n, [&](int i) -> long {
        int id = 0, render = 0, drawable = 0, doubled = 0;
        glXGetFBConfigAttrib(d, configs[i], GLX_VISUAL_ID, &id);
        glXGetFBConfigAttrib(d, configs[i], GLX_RENDER_TYPE, &render);
        glXGetFBConfigAttrib(d, configs[i], GLX_DRAWABLE_TYPE, &drawable);
        glXGetFBConfigAttrib(d, configs[i], GLX_DOUBLEBUFFER, &doubled);
        if (!id || !(render & GLX_RGBA_BIT) || !(drawable & GLX_WINDOW_BIT)) return -1;
        if (visual ? static_cast<VisualID>(id) != visual : !doubled) return -1;
        return ConfigCost(d, configs[i]);
    });
    const GLXFBConfig config = best < 0 ? nullptr : configs[best];
    XFree(configs);
    return config;
}

unsigned long ChooseGlxVisual(void* display, int screen, unsigned long visual) {
    Display* d = static_cast<Display*>(display);
    const GLXFBConfig config = ChooseConfig(d, screen, visual);
    int id = 0;
    if (config) glXGetFBConfigAttrib(d, config, GLX_VISUAL_ID, &id);
    return static_cast<unsigned long>(id);
}

static int MakeGlxCurrent(GlContext* c) {
    return glXMakeCurrent(static_cast<Display*>(c->display), c->drawable,
                          static_cast<GLXContext>(c->context)) == True;
}

static int SwapGlxBuffers(GlContext* c) {
    glXSwapBuffers(static_cast<Display*>(c->display), c->drawable);
    return 1;
}

static void ReleaseGlx(GlContext* c) {
    Display* d = static_cast<Display*>(c->display);
    const GLXContext context = static_cast<GLXContext>(c->context);
    if (d && context) {
        if (glXGetCurrentContext() == context) glXMakeCurrent(d, None, nullptr);
        glXDestroyContext(d, context);
    }
    *c = GlContext{};
}

static const GlContextOps kGlxOps = {
    .makeCurrent = MakeGlxCurrent,
    .present = SwapGlxBuffers,
    .release = ReleaseGlx,
};

int CreateGlxContext(const GlTarget& t, GlContext* c) {
    ReleaseGlContext(c);
    Display* d = static_cast<Display*>(t.nativeDisplay);
    int errorBase = 0, eventBase = 0;
    if (t.kind != GlTargetKind::kX11Window || !d) return FailGlContext(c, GlFailure::kBadTarget);
    if (!glXQueryExtension(d, &errorBase, &eventBase))
        return FailGlContext(c, GlFailure::kNoDisplay);
    XWindowAttributes a = {};
    if (!XGetWindowAttributes(d, t.window, &a)) return FailGlContext(c, GlFailure::kBadTarget);
    const GLXFBConfig config =
        ChooseConfig(d, XScreenNumberOfScreen(a.screen), XVisualIDFromVisual(a.visual));
    if (!config) return FailGlContext(c, GlFailure::kNoConfig);
    c->ops = &kGlxOps;
    c->kind = t.kind;
    c->display = d;
    c->drawable = t.window;
    c->width = a.width;
    c->height = a.height;
    c->context = glXCreateNewContext(d, config, GLX_RGBA_TYPE, nullptr, True);
    if (!c->context) return FailGlContext(c, GlFailure::kNoContext);
    if (!MakeGlxCurrent(c)) return FailGlContext(c, GlFailure::kNotCurrent);
    if (t.syncSwaps) EnableVsync(d, t.window);
    c->failure = GlFailure::kNone;
    return 1;
}
