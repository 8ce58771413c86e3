// The frame loop on Wayland. A frame is due at each tick of the `delay` timer; it waits for
// the frame callbacks of the surfaces that showed the last one, so that no surface gets frames
// faster than the compositor shows them. A surface whose callback does not come (hidden,
// or on an output that is off) is left out until it answers, and while no surface can show
// a frame the animation stands still.
#include "wayland/wayland_frames.h"

#include <poll.h>
#include <time.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>

#include "render/fps_overlay.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "veltrine/clock.h"
#include "veltrine/frame_pacer.h"
#include "veltrine/stop_signals.h"
#include "wayland/wayland_client.h"

// How long a frame waits for a surface's callback before it goes on without that surface.
constexpr double kCallbackPatience = 0.25;

static void OnFrameDone(void* data, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    static_cast<WaylandSurface*>(data)->frameCallback = nullptr;
}

static const wl_callback_listener kFrameListener = {
    .done = OnFrameDone,
};

// Where the surfaces stand at `now`: how many can show a frame, and until when (if any)
// a frame should wait for the callback of a surface that showed the last one.
struct SurfaceCensus {
    int ready;
    int waiting;
    double waitUntil;
};

static SurfaceCensus TakeCensus(double now) {
    SurfaceCensus census = {0, 0, 0.0};
    for (const WaylandSurface& s : waylandClient.surfaces) {
        if (!s.surface || !s.configured) continue;
        if (!s.frameCallback) {
            ++census.ready;
        } else if (now < s.frameSentAt + kCallbackPatience) {
            const double until = s.frameSentAt + kCallbackPatience;
            if (!census.waiting || until < census.waitUntil) census.waitUntil = until;
            ++census.waiting;
        }
    }
    return census;
}

// One frame on every surface that can show it: the scene advances once, and each surface
// gets the picture of its own size at the same spin.
static int DrawWaylandFrame(const FrontOptions& front, double now) {
    WaylandClient& c = waylandClient;
    int fitted = 0;
    for (WaylandSurface& s : c.surfaces) {
        if (!s.surface || !s.configured || s.frameCallback) continue;
        s.fitsGl = 0;
        if (!FitWaylandSurface(&s)) continue;
        // The window's creation made the context current, as reading the limits needs.
        if (!c.glLimitsRead) {
            c.glLimits = ReadGlLimits();
            c.glLimitsRead = 1;
        }
        s.fitsGl = FitsGlLimits(c.glLimits, s.egl.width, s.egl.height);
        if (!s.fitsGl && !s.tooLarge)
            std::fprintf(stderr,
                         "veltrine: a surface of %dx%d pixels is more than OpenGL can draw; it "
                         "stays empty until it is smaller\n",
                         s.egl.width, s.egl.height);
        s.tooLarge = !s.fitsGl;
        fitted += s.fitsGl;
    }
    if (!fitted) return 0;
    // As on every platform, a new size builds the scene anew.
    if (c.sizeChanged) {
        BuildScene();
        c.sizeChanged = 0;
    }
    AdvanceScene();
    int shown = 0;
    for (WaylandSurface& s : c.surfaces) {
        if (!s.surface || !s.configured || s.frameCallback || !s.fitsGl) continue;
        if (!MakeEglWindowCurrent(&s.egl)) continue;
        SetProjection(s.egl.width, s.egl.height);
        if (shown == 0)
            DrawScene();
        else
            RedrawScene();
        if (front.fps) {
            if (shown == 0) CountFpsFrame(now, ReadClock(CLOCK_PROCESS_CPUTIME_ID));
            DrawFpsOverlay(s.egl.width, s.egl.height);
            glFinish();
        }
        // The callback's request goes with the commit that the swap makes.
        s.frameCallback = wl_surface_frame(s.surface);
        if (s.frameCallback) wl_callback_add_listener(s.frameCallback, &kFrameListener, &s);
        s.frameSentAt = now;
        if (SwapEglWindow(&s.egl)) s.drawn = 1;
        ++shown;
    }
    return shown;
}

// The connection is over: the compositor went, or it ended the connection over a request
// it refused (a fault of this program, said as such).
static int Lost() {
    const WaylandClient& c = waylandClient;
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    if (wl_display_get_error(c.display) == EPROTO) {
        const uint32_t code = wl_display_get_protocol_error(c.display, &interface, &id);
        std::fprintf(stderr, "veltrine: Wayland display '%s' refused a request (%s error %u)\n",
                     c.displayName, interface ? interface->name : "protocol", code);
    } else {
        std::fprintf(stderr, "veltrine: lost the connection to Wayland display '%s'\n",
                     c.displayName);
    }
    return 1;
}

// Waits for the compositor's events until `timeout` (null: no limit) or a stop signal, and
// reads them; returns 0 when the connection is gone.
static int WaitForEvents(const timespec* timeout) {
    wl_display* d = waylandClient.display;
    while (wl_display_prepare_read(d) != 0)
        if (wl_display_dispatch_pending(d) < 0) return 0;
    pollfd fd = {wl_display_get_fd(d), POLLIN, 0};
    // Requests that do not fit the socket yet go out once it takes them.
    if (wl_display_flush(d) < 0) {
        if (errno != EAGAIN) {
            wl_display_cancel_read(d);
            return 0;
        }
        fd.events |= POLLOUT;
    }
    const int n = WaitOrStop(&fd, 1, timeout);
    if (n < 0 && errno != EINTR) {
        wl_display_cancel_read(d);
        std::perror("veltrine: ppoll");
        return 0;
    }
    if (n > 0 && (fd.revents & (POLLIN | POLLERR | POLLHUP)))
        return wl_display_read_events(d) == 0 && !(fd.revents & (POLLERR | POLLHUP));
    wl_display_cancel_read(d);
    return 1;
}

int RunWaylandFrames(const FrontOptions& front) {
    WaylandClient& c = waylandClient;
    FramePacer pacer = {};
    StartFramePacer(&pacer, settings.delay / 1000.0, ReadClock(CLOCK_MONOTONIC));
    long drawn = 0;
    while (!stopSignals.arrived) {
        if (wl_display_dispatch_pending(c.display) < 0) return Lost();
        if (c.inputSeen || c.closed) return 0;
        RestartMisplacedSurfaces();
        double now = ReadClock(CLOCK_MONOTONIC);
        SurfaceCensus census = TakeCensus(now);
        // A frame waits until every surface that showed the last one has answered.
        if (census.ready && !census.waiting && FrameDue(pacer, now)) {
            if (DrawWaylandFrame(front, now)) {
                if (wl_display_get_error(c.display)) return Lost();
                if (front.frames && ++drawn >= front.frames) return 0;
                now = ReadClock(CLOCK_MONOTONIC);
                FrameShown(&pacer, now);
                census = TakeCensus(now);
            } else {
                // Surfaces that cannot be drawn on wait for the compositor's next word.
                census.ready = 0;
            }
        }
        // The wait is also where stop signals arrive, so it comes after every frame.
        const int idle = !census.ready && !census.waiting;
        double left = TimeUntilDue(pacer, now);
        if (census.waiting && census.waitUntil - now > left) left = census.waitUntil - now;
        const timespec wait = SplitSeconds(left);
        if (!WaitForEvents(idle ? nullptr : &wait)) return Lost();
        // While no surface can show a frame the animation stands still; it goes on from now.
        if (idle) RestartFramePacer(&pacer, ReadClock(CLOCK_MONOTONIC));
    }
    return 0;
}
