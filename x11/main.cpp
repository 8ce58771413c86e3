// veltrine: the saver's animation as an XScreenSaver-compatible X11 program, or as a Wayland
// client (wayland/) beside the compositor's idle daemon. The frames are
// those of the Windows saver: every size change rebuilds the scene and sets the projection,
// every tick of the `delay` timer advances the scene once and draws it once.
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "render/gl.h"
#include "render/gl_limits.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "tools/standard_output.h"
#include "veltrine_version.h"
#include "wayland/wayland_client.h"
#include "wayland/wayland_frames.h"
#include "x11/fps_overlay.h"
#include "x11/glx_target.h"
#include "x11/monitors.h"
#include "x11/options.h"

// The stop signal that arrived, 0 until one does.
static volatile sig_atomic_t stopSignal = 0;

// Only asks the loop to stop; the loop releases everything in its own order.
static void OnStopSignal(int signal) {
    stopSignal = signal;
}

// Ends the process by the stop signal that arrived, as a program without a handler would
// end, so that whoever started it sees which signal ended it: the default disposition back,
// the signal unblocked and raised again.
static void DieByStopSignal() {
    const int s = stopSignal;
    struct sigaction a = {};
    a.sa_handler = SIG_DFL;
    sigemptyset(&a.sa_mask);
    sigaction(s, &a, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, s);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(s);
}

// Xlib calls this when the connection to the display is gone; it must not return.
static int OnDisplayLost(Display* d) {
    std::fprintf(stderr, "veltrine: lost the connection to display '%s'\n", DisplayString(d));
    std::_Exit(1);
}

// Seconds on the given clock.
static double ReadClock(clockid_t clock) {
    timespec t = {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Blocks the stop signals outside the wait, so that they can only arrive while the loop
// waits and never between its test of the flag and the wait. Returns the mask for the wait.
static sigset_t CatchStopSignals() {
    struct sigaction a = {};
    a.sa_handler = OnStopSignal;
    sigemptyset(&a.sa_mask);
    const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (const int s : stopSignals) {
        sigaction(s, &a, nullptr);
        sigaddset(&blocked, s);
    }
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    for (const int s : stopSignals)
        sigdelset(&previous, s);
    return previous;
}

// What the GL implementation can draw, and whether the window's size is within it. A window
// beyond it is not drawn, since a driver would address its buffer out of range, until its
// size is back within the limits.
struct DrawableSize {
    GlLimits limits;
    int fits;
};

static DrawableSize drawableSize = {};

// Takes the target's size: rebuilds the scene for it and, when OpenGL can draw it, sets the
// projection; says so when the drawing stops.
static void TakeSize(int width, int height) {
    GlxTarget& t = glxTarget;
    t.width = width;
    t.height = height;
    BuildScene();
    FindMonitors(t.display, t.window, width, height);
    const int fitted = drawableSize.fits;
    drawableSize.fits = FitsGlLimits(drawableSize.limits, width, height);
    if (drawableSize.fits)
        SetProjection(width, height);
    else if (fitted)
        std::fprintf(stderr,
                     "veltrine: window 0x%lx is now %dx%d, more than OpenGL can draw; drawing "
                     "stops until it is smaller\n",
                     t.window, width, height);
}

// The loop's answer to one event.
enum class EventResult { kGoOn, kQuit };

// Follows the target's size, mapping and visibility; the own window also closes on Escape,
// q and its close box.
static EventResult HandleEvent(XEvent* e) {
    GlxTarget& t = glxTarget;
    switch (e->type) {
    case ConfigureNotify:
        if (e->xconfigure.window != t.window) break;
        if (e->xconfigure.width != t.width || e->xconfigure.height != t.height)
            TakeSize(e->xconfigure.width, e->xconfigure.height);
        break;
    case MapNotify:
        if (e->xmap.window == t.window) t.mapped = 1;
        break;
    case UnmapNotify:
        if (e->xunmap.window == t.window) t.mapped = 0;
        break;
    case VisibilityNotify: t.obscured = e->xvisibility.state == VisibilityFullyObscured; break;
    case DestroyNotify:
        if (e->xdestroywindow.window == t.window) return EventResult::kQuit;
        break;
    case KeyPress: {
        if (!t.ownWindow) break;
        const KeySym key = XLookupKeysym(&e->xkey, 0);
        if (key == XK_Escape || key == XK_q) return EventResult::kQuit;
        break;
    }
    case ClientMessage:
        if (t.ownWindow && static_cast<Atom>(e->xclient.data.l[0]) == t.deleteWindow)
            return EventResult::kQuit;
        break;
    default:
        if (TakeMonitorChange(e)) FindMonitors(t.display, t.window, t.width, t.height);
        break;
    }
    return EventResult::kGoOn;
}

// One tick of the frame timer: advance, draw, overlay, finish and swap.
static void PresentFrame(const FrontOptions& front) {
    AdvanceScene();
    DrawSceneOnMonitors(monitorList.rects, monitorList.count, glxTarget.width, glxTarget.height);
    if (front.fps) {
        CountFpsFrame(ReadClock(CLOCK_MONOTONIC), ReadClock(CLOCK_PROCESS_CPUTIME_ID));
        DrawFpsOverlay(glxTarget.width, glxTarget.height);
    }
    glFinish();
    PresentGlFrame(&glxTarget.gl);
}

// Runs frames at the `delay` period until a stop signal, the end of the window, a closing
// key or the frame limit; returns the process's exit code for the ends without a signal.
static int RunFrames(const FrontOptions& front, const sigset_t& waitMask) {
    Display* d = glxTarget.display;
    const double period = settings.delay / 1000.0;
    double next = ReadClock(CLOCK_MONOTONIC);
    long drawn = 0;
    pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    while (!stopSignal) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (HandleEvent(&e) == EventResult::kQuit) return 0;
        }
        if (GlxTargetLost()) return 0;
        if (const char* failure = GlxTargetFailure()) {
            std::fprintf(stderr, "%s\n", failure);
            return 1;
        }
        const int visible = glxTarget.mapped && !glxTarget.obscured && drawableSize.fits;
        double now = ReadClock(CLOCK_MONOTONIC);
        if (visible && now >= next) {
            PresentFrame(front);
            if (front.frames && ++drawn >= front.frames) return 0;
            // A late frame moves the timer on instead of bringing a burst of frames after it.
            next += period;
            now = ReadClock(CLOCK_MONOTONIC);
            if (next < now) next = now;
        }
        // The wait is also where stop signals arrive, so it comes after every frame, even
        // with no time left before the next one.
        timespec wait = {};
        const double left = next > now ? next - now : 0.0;
        wait.tv_sec = static_cast<time_t>(left);
        wait.tv_nsec = static_cast<long>((left - static_cast<double>(wait.tv_sec)) * 1e9);
        if (ppoll(&fd, 1, visible ? &wait : nullptr, &waitMask) < 0 && errno != EINTR) {
            std::perror("veltrine: ppoll");
            return 1;
        }
        // While nothing is shown the animation stands still; it goes on from now.
        if (!visible) next = ReadClock(CLOCK_MONOTONIC);
    }
    return 0;
}

int main(int argc, char** argv) {
    FrontOptions front;
    char error[256];
    if (!ParseOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), &front, &settings, error,
                      sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    if (front.help || front.version) {
        char usage[2048];
        FormatUsage(usage, sizeof usage);
        std::printf("%s\n", front.help ? usage : "veltrine " VELTRINE_VERSION);
        return FinishStandardOutput("veltrine");
    }
    const sigset_t waitMask = CatchStopSignals();
    if (ChoosesWayland(front, std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"))) {
        if (!OpenWaylandClient(std::getenv("WAYLAND_DISPLAY"), error, sizeof error)) {
            std::fprintf(stderr, "%s\n", error);
            return 1;
        }
        renderer.colourClearOnly = 1;
        if (front.fps)
            StartFpsOverlay(ReadClock(CLOCK_MONOTONIC), ReadClock(CLOCK_PROCESS_CPUTIME_ID));
        BuildScene();
        const int code = RunWaylandFrames(front, waitMask, &stopSignal);
        ReleaseScene();
        ReleaseWaylandClient();
        if (stopSignal) DieByStopSignal();
        return code;
    }
    XSetIOErrorHandler(OnDisplayLost);
    if (!OpenGlxTarget(front, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    drawableSize.limits = ReadGlLimits();
    if (!FitsGlLimits(drawableSize.limits, glxTarget.width, glxTarget.height)) {
        std::fprintf(stderr, "veltrine: window 0x%lx is %dx%d, more than OpenGL can draw here\n",
                     glxTarget.window, glxTarget.width, glxTarget.height);
        ReleaseGlxTarget();
        return 1;
    }
    drawableSize.fits = 1;
    // Whatever depth and stencil bits the window's configuration brings, nothing reads them.
    renderer.colourClearOnly = 1;
    if (front.fps) StartFpsOverlay(ReadClock(CLOCK_MONOTONIC), ReadClock(CLOCK_PROCESS_CPUTIME_ID));
    TakeSize(glxTarget.width, glxTarget.height);
    const int code = RunFrames(front, waitMask);
    ReleaseScene();
    ReleaseGlxTarget();
    if (stopSignal) DieByStopSignal();
    return code;
}
