// veltrine: the saver's animation as an XScreenSaver-compatible X11 program, or as a Wayland
// client beside the compositor's idle daemon. The frames are those of the Windows saver: every
// size change rebuilds the scene and sets the projection, every tick of the `delay` timer
// advances the scene once and draws it once. This is the program's front: its command line,
// the stop signals and the choice of display platform.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "render/fps_overlay.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "veltrine/clock.h"
#include "veltrine/options.h"
#include "veltrine/platform.h"
#include "veltrine/standard_output.h"
#include "veltrine/stop_signals.h"
#include "veltrine_version.h"

// Fills *p with the platform that the options and the environment choose; returns 0 for
// -wayland when the build has no Wayland platform.
static int ChoosePlatform(const FrontOptions& front, Platform* p) {
    const int wayland =
        ChoosesWayland(front, std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
#if VELTRINE_HAS_WAYLAND
    if (wayland) {
        ConnectWayland(p);
        return 1;
    }
#else
    // Chosen by the environment alone, X11 is tried and says what it found.
    if (wayland && front.wayland) return 0;
#endif
    ConnectX11(p);
    return 1;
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
    Platform platform = {};
    if (!ChoosePlatform(front, &platform)) {
        std::fprintf(stderr, "veltrine: -wayland: this veltrine was built without Wayland\n");
        return 1;
    }
    CatchStopSignals();
    if (!platform.open(front, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    // Whatever depth and stencil bits the targets' configurations bring, nothing reads them.
    renderer.colourClearOnly = 1;
    if (front.fps) StartFpsOverlay(ReadClock(CLOCK_MONOTONIC), ReadClock(CLOCK_PROCESS_CPUTIME_ID));
    const int code = platform.runFrames(front);
    ReleaseScene();
    platform.release();
    DieByStopSignal();
    return code;
}
