// veltrine's X11 platform: the target window's size, mapping and monitors, and the frame
// loop that draws on it through GLX.
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "render/fps_overlay.h"
#include "render/gl.h"
#include "render/gl_limits.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "veltrine/clock.h"
#include "veltrine/frame_pacer.h"
#include "veltrine/platform.h"
#include "veltrine/stop_signals.h"
#include "x11/glx_target.h"
#include "x11/monitors.h"

// What the GL implementation can draw, and whether the window's size is within it. A window
// beyond it is not drawn, and its canvas keeps the last size that fitted, until its size is
// back within the limits.
struct DrawableSize {
    GlLimits limits;
    int fits;
};

static DrawableSize drawableSize = {};

// Xlib calls this when the connection to the display is gone; it must not return.
static int OnDisplayLost(Display* d) {
    std::fprintf(stderr, "veltrine: lost the connection to display '%s'\n", DisplayString(d));
    std::_Exit(1);
}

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
    if (drawableSize.fits) {
        SizeGlxCanvas(width, height);
        SetProjection(width, height);
    } else if (fitted)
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

// One tick of the frame timer: advance, draw a picture per monitor, overlay, finish and swap.
static void DrawX11Frame(const FrontOptions& front, double now) {
    AdvanceScene();
    DrawSceneOnMonitors(x11Monitors.rects, x11Monitors.count, glxTarget.width, glxTarget.height);
    if (front.fps) {
        CountFpsFrame(now, ReadClock(CLOCK_PROCESS_CPUTIME_ID));
        DrawFpsOverlay(glxTarget.width, glxTarget.height);
    }
    glFinish();
    PresentGlFrame(&glxTarget.gl);
}

static int RunX11Frames(const FrontOptions& front) {
    Display* d = glxTarget.display;
    FramePacer pacer = {};
    StartFramePacer(&pacer, settings.delay / 1000.0, ReadClock(CLOCK_MONOTONIC));
    long drawn = 0;
    pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    while (!stopSignals.arrived) {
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
        if (visible && FrameDue(pacer, now)) {
            DrawX11Frame(front, now);
            if (front.frames && ++drawn >= front.frames) return 0;
            now = ReadClock(CLOCK_MONOTONIC);
            FrameShown(&pacer, now);
        }
        // The wait is also where stop signals arrive, so it comes after every frame, even
        // with no time left before the next one.
        const timespec wait = SplitSeconds(TimeUntilDue(pacer, now));
        if (WaitOrStop(&fd, 1, visible ? &wait : nullptr) < 0 && errno != EINTR) {
            std::perror("veltrine: ppoll");
            return 1;
        }
        // While nothing is shown the animation stands still; it goes on from now.
        if (!visible) RestartFramePacer(&pacer, ReadClock(CLOCK_MONOTONIC));
    }
    return 0;
}

static int OpenX11(const FrontOptions& front, char* error, size_t errorSize) {
    XSetIOErrorHandler(OnDisplayLost);
    if (!OpenGlxTarget(front, error, errorSize)) return 0;
    drawableSize.limits = ReadGlLimits();
    if (!FitsGlLimits(drawableSize.limits, glxTarget.width, glxTarget.height)) {
        std::snprintf(error, errorSize,
                      "veltrine: window 0x%lx is %dx%d, more than OpenGL can draw here",
                      glxTarget.window, glxTarget.width, glxTarget.height);
        ReleaseGlxTarget();
        return 0;
    }
    drawableSize.fits = 1;
    TakeSize(glxTarget.width, glxTarget.height);
    return 1;
}

void ConnectX11(Platform* p) {
    *p = {
        .open = OpenX11,
        .runFrames = RunX11Frames,
        .release = ReleaseGlxTarget,
    };
}
