// OpenGL contexts through EGL: desktop OpenGL of the compatibility profile on a pbuffer of
// Mesa's surfaceless platform (llvmpipe, or a hardware device on request), or on a native
// window of any EGL platform, such as a wl_egl_window.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <new>

#include "render/gl.h"
#include "context/gl_context.h"

// The process's EGL display and how many contexts use it. EGL hands out one display per
// native display and platform, and terminating it ends every context on it, so only the
// last context to go may terminate it. That is done for a window's display, whose native
// display its owner closes next; the off-screen display stays initialised until the process
// ends, so that later contexts find Mesa's driver loaded instead of loading it again.
struct EglDisplayUse {
    EGLDisplay display;
    int users;
};

static EglDisplayUse displayUse = {EGL_NO_DISPLAY, 0};

template <typename Function> static Function Find(const char* name) {
    return reinterpret_cast<Function>(eglGetProcAddress(name));
}

// The first device that is not Mesa's software one, or EGL_NO_DEVICE_EXT.
static EGLDeviceEXT FindHardwareDevice() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasGlExtension(client, "EGL_EXT_device_enumeration") ||
        !HasGlExtension(client, "EGL_EXT_device_query"))
        return EGL_NO_DEVICE_EXT;
    auto queryDevices = Find<PFNEGLQUERYDEVICESEXTPROC>("eglQueryDevicesEXT");
    auto queryString = Find<PFNEGLQUERYDEVICESTRINGEXTPROC>("eglQueryDeviceStringEXT");
    if (!queryDevices || !queryString) return EGL_NO_DEVICE_EXT;
    EGLDeviceEXT devices[16];
    EGLint n = 0;
    if (!queryDevices(16, devices, &n)) return EGL_NO_DEVICE_EXT;
    for (EGLint i = 0; i < n; ++i)
        if (!HasGlExtension(queryString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software"))
            return devices[i];
    return EGL_NO_DEVICE_EXT;
}

// The display for the target, initialised: the platform's own for a window, else the
// surfaceless platform or a hardware device. EGL_NO_DISPLAY when EGL offers none.
static EGLDisplay OpenDisplay(const GlTarget& t) {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getDisplay = Find<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
    if (!HasGlExtension(client, "EGL_EXT_platform_base") || !getDisplay) return EGL_NO_DISPLAY;
    EGLDisplay d = EGL_NO_DISPLAY;
    if (t.kind == GlTargetKind::kEglWindow) {
        d = getDisplay(t.eglPlatform, t.nativeDisplay, nullptr);
    } else if (t.hardware) {
        const EGLDeviceEXT device = FindHardwareDevice();
        if (device != EGL_NO_DEVICE_EXT && HasGlExtension(client, "EGL_EXT_platform_device"))
            d = getDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
    } else if (HasGlExtension(client, "EGL_MESA_platform_surfaceless")) {
        d = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return EGL_NO_DISPLAY;
    return d;
}

// What a configuration costs, lowest first. Off-screen: the 8-bit RGBA buffer with a 24-bit
// depth buffer that the frames have always been drawn into. A window: 8-bit colour without
// alpha (which a compositor would blend), and the fewest depth and stencil bits, which the
// renderer never tests.
static long ConfigCost(EGLDisplay d, EGLConfig c, int window) {
    auto get = [d, c](EGLint attribute) {
        EGLint value = 0;
        eglGetConfigAttrib(d, c, attribute, &value);
        return static_cast<long>(value);
    };
    const long colour = get(EGL_RED_SIZE) != 8 || get(EGL_GREEN_SIZE) != 8 ||
                        get(EGL_BLUE_SIZE) != 8 || get(EGL_ALPHA_SIZE) != (window ? 0 : 8);
    const long slow = get(EGL_CONFIG_CAVEAT) == EGL_SLOW_CONFIG;
    const long unusedBits = window ? get(EGL_DEPTH_SIZE) + get(EGL_STENCIL_SIZE)
                                   : (get(EGL_DEPTH_SIZE) != 24) + get(EGL_STENCIL_SIZE);
    return (colour << 1 | slow) << 16 | (unusedBits + 32 * get(EGL_SAMPLES));
}

static EGLConfig ChooseConfig(EGLDisplay d, int window) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             window ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_COLOR_BUFFER_TYPE,
                             EGL_RGB_BUFFER,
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
    const int best = CheapestGlConfig(n, [&](int i) { return ConfigCost(d, configs[i], window); });
    return best < 0 ? nullptr : configs[best];
}

static int MakeEglCurrent(GlContext* c) {
    return eglMakeCurrent(c->display, c->surface, c->surface, c->context) == EGL_TRUE;
}

static int SwapEglBuffers(GlContext* c) {
    return eglSwapBuffers(c->display, c->surface) == EGL_TRUE;
}

// The buffer's rows are width * 4 bytes, a multiple of any pack alignment, so they come
// back packed whatever GL_PACK_ALIGNMENT says.
static int ReadBack(GlContext* c) {
    if (eglGetCurrentContext() != c->context) return 0;
    glReadPixels(0, 0, c->width, c->height, GL_RGBA, GL_UNSIGNED_BYTE, c->pixels);
    return glGetError() == GL_NO_ERROR;
}

static void ReleaseEgl(GlContext* c) {
    EGLDisplay d = c->display;
    if (d == EGL_NO_DISPLAY) return;
    if (c->context && eglGetCurrentContext() == c->context)
        eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (c->context) eglDestroyContext(d, c->context);
    if (c->surface) eglDestroySurface(d, c->surface);
    if (c->pixels) delete[] c->pixels;
    const int window = c->kind == GlTargetKind::kEglWindow;
    if (--displayUse.users == 0) {
        eglReleaseThread();
        if (window) eglTerminate(d);
        displayUse.display = EGL_NO_DISPLAY;
    }
    *c = GlContext{};
}

static const GlContextOps kOffscreenOps = {
    .makeCurrent = MakeEglCurrent,
    .present = ReadBack,
    .release = ReleaseEgl,
};

static const GlContextOps kWindowOps = {
    .makeCurrent = MakeEglCurrent,
    .present = SwapEglBuffers,
    .release = ReleaseEgl,
};

int CreateEglContext(const GlTarget& t, GlContext* c) {
    ReleaseGlContext(c);
    const int window = t.kind == GlTargetKind::kEglWindow;
    if (!window && (t.kind != GlTargetKind::kOffscreen || t.width < 1 || t.height < 1 ||
                    t.width > kMaxOffscreenSide || t.height > kMaxOffscreenSide))
        return FailGlContext(c, GlFailure::kBadTarget);
    const EGLDisplay d = OpenDisplay(t);
    if (d == EGL_NO_DISPLAY) return FailGlContext(c, GlFailure::kNoDisplay);
    if (displayUse.users > 0 && displayUse.display != d) {
        eglTerminate(d);
        return FailGlContext(c, GlFailure::kBadTarget);
    }
    displayUse.display = d;
    ++displayUse.users;
    c->ops = window ? &kWindowOps : &kOffscreenOps;
    c->kind = t.kind;
    c->display = d;
    c->width = t.width;
    c->height = t.height;

    const EGLConfig config = ChooseConfig(d, window);
    if (!config) return FailGlContext(c, GlFailure::kNoConfig);
    if (window) {
        auto createSurface =
            Find<PFNEGLCREATEPLATFORMWINDOWSURFACEEXTPROC>("eglCreatePlatformWindowSurfaceEXT");
        if (createSurface) c->surface = createSurface(d, config, t.nativeWindow, nullptr);
    } else {
        const EGLint size[] = {EGL_WIDTH, t.width, EGL_HEIGHT, t.height, EGL_NONE};
        c->surface = eglCreatePbufferSurface(d, config, size);
        c->pixels = new (std::nothrow)
            uint8_t[static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4];
        if (!c->pixels) return FailGlContext(c, GlFailure::kBadTarget);
    }
    if (c->surface == EGL_NO_SURFACE) return FailGlContext(c, GlFailure::kNoSurface);
    if (!eglBindAPI(EGL_OPENGL_API)) return FailGlContext(c, GlFailure::kNoContext);
    // No version asked: EGL gives the highest of the compatibility profile, which keeps the
    // fixed-function pipeline the renderer draws with.
    c->context = eglCreateContext(d, config, EGL_NO_CONTEXT, nullptr);
    if (c->context == EGL_NO_CONTEXT) return FailGlContext(c, GlFailure::kNoContext);
    if (!MakeEglCurrent(c)) return FailGlContext(c, GlFailure::kNotCurrent);
    if (window) eglSwapInterval(d, t.syncSwaps ? 1 : 0);
    c->failure = GlFailure::kNone;
    return 1;
}
