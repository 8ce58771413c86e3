// The display platforms that veltrine draws on, behind one table that each platform fills in:
// X11 (x11/), and Wayland (wayland/) where the build has it.
#pragma once

#include <cstddef>

#include "veltrine/options.h"

struct Platform {
    // Connects to the display and sets up the drawing targets and their GL contexts; the
    // scene is built for their size. Returns non-zero on success, else a one-line message is
    // in `error` and whatever was obtained has been released.
    int (*open)(const FrontOptions& front, char* error, size_t errorSize);
    // Runs frames at the `delay` period until a stop signal (stopSignals.arrived), input or the
    // end of the target, or the frame limit. Returns the process's exit code for the ends
    // without a signal, 1 with a message when the display failed.
    int (*runFrames)(const FrontOptions& front);
    // Releases what open obtained, in the platform's order.
    void (*release)();
};

// Each platform's table (x11/x11_platform.cpp, wayland/wayland_platform.cpp).
void ConnectX11(Platform* p);
void ConnectWayland(Platform* p);
