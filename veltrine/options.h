// The command line of the X11 program: XScreenSaver's conventions for the display, the target
// window and its visual, and the saver's settings as options.
#pragma once

#include <cstddef>

#include "settings/setting_options.h"
#include "settings/settings.h"

// veltrine writes its options with one dash, as XScreenSaver's programs do (two dashes work
// as well), and takes `delay` in microseconds as they do; the field, the Windows dialog and
// the registry keep milliseconds.
inline constexpr OptionUnit kMicrosecondDelay[] = {{.field = &Settings::delay, .perField = 1000}};
inline constexpr SettingOptionForm kVeltrineOptionForm = {
    .dashes = "-", .units = kMicrosecondDelay, .unitCount = 1};

// What -visual asks of the own window's visual; without it, the best one for OpenGL.
enum class VisualKind { kBestGl, kDefault, kMono, kGray, kColor, kClass, kId };

struct VisualRequest {
    VisualKind kind;
    int visualClass;  // with kClass: StaticGray .. DirectColor, as X numbers them
    unsigned long id; // with kId
    const char* text; // as given, for messages; null without -visual
};

// -geometry of the own window, as XParseGeometry gives it: `mask` says which parts were given.
struct OwnGeometry {
    int mask;
    int x, y;
    unsigned width, height;
};

// Where and how the program draws, besides the settings themselves.
struct FrontOptions {
    const char* display;    // the X display to open; null for the one DISPLAY names
    int root;               // draw on the root window, or on XSCREENSAVER_WINDOW
    unsigned long windowId; // the window to draw into; 0 when none was named
    VisualRequest visual;   // for the own window
    OwnGeometry geometry;   // for the own window
    int wayland;            // run as a Wayland client
    const char* xOption;    // the first option given that only X11 knows, as written; or null
    int fps;                // overlay frames per second and processor time per frame
    long frames;            // stop after this many frames; 0 runs until told to stop
    int help;               // print the usage and stop
    int version;            // print the version and stop
};

// Writes the usage that -help prints, from the settings table.
void FormatUsage(char* text, size_t size);

// Where the own window's edge lies along one side of a screen of `screenSide` pixels, for a
// window of `windowSide` pixels at the -geometry offset, counted from the far (right or
// bottom) edge when `fromFarEdge` is set; kept inside the positions the X protocol carries.
int OwnWindowEdge(int screenSide, int windowSide, int offset, int fromFarEdge);

// Whether the program runs as a Wayland client: with -wayland, or by itself when
// `waylandDisplay` (WAYLAND_DISPLAY) is set, `xDisplay` (DISPLAY) is not, and no option that
// only X11 knows was given.
int ChoosesWayland(const FrontOptions& front, const char* waylandDisplay, const char* xDisplay);

// Reads argv[1..argc-1] into *front and *s (which keeps what no option names); with
// -root, `saverWindow` (XSCREENSAVER_WINDOW, may be null) names the target. Numbers out of
// range are clamped into the settings table's ranges, -delay after its conversion from
// microseconds. -wayland with an option that only X11 knows is refused. Returns non-zero on
// success, else a one-line message is in `error`.
int ParseOptions(int argc, const char* const* argv, const char* saverWindow, FrontOptions* front,
                 Settings* s, char* error, size_t errorSize);
