// The command line of the X11 program: XScreenSaver's conventions for the target window and
// the saver's settings as options.
#pragma once

#include <cstddef>

#include "settings/settings.h"

// Where and how the program draws, besides the settings themselves.
struct FrontOptions {
    int root;               // draw on the root window, or on XSCREENSAVER_WINDOW
    unsigned long windowId; // the window to draw into; 0 when none was named
    int fps;                // overlay frames per second and processor time per frame
    long frames;            // stop after this many frames; 0 runs until told to stop
    int help;               // print the usage and stop
};

// Writes the usage line that --help prints, from the settings table.
void FormatUsage(char* text, size_t size);

// Reads argv[1..argc-1] into *front and *s (which keeps what no option names); with
// --root, `saverWindow` (XSCREENSAVER_WINDOW, may be null) names the target. Numbers out of
// range are clamped into the settings table's ranges. Returns non-zero on success, else a
// one-line message is in `error`.
int ParseOptions(int argc, const char* const* argv, const char* saverWindow, FrontOptions* front,
                 Settings* s, char* error, size_t errorSize);
