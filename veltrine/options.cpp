// Command-line options of the X11 program: XScreenSaver's standard options and the settings,
// read as every program of the project reads them (settings/setting_options.h), in
// XScreenSaver's form.
#include "veltrine/options.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "settings/setting_options.h"
#include "settings/settings_table.h"

void FormatUsage(char* text, size_t size) {
    char settingsUsage[512];
    FormatSettingUsage(kVeltrineOptionForm, settingsUsage, sizeof settingsUsage);
    std::snprintf(
        text, size,
        "usage: veltrine [-display host:display.screen] [-window | -root | -window-id ID] "
        "[-install | -noinstall] [-mono] [-pair] [-visual VISUAL] [-geometry WxH+X+Y] "
        "[-wayland] [-[no-]fps] %s [-frames N] [-h | --help] [--version]\n"
        "Every option takes one dash or two; -delay is in microseconds.\n"
        "-install, -noinstall, -mono and -pair change nothing: OpenGL draws in colour on a "
        "visual with a colormap of its own, and veltrine draws one window.",
        settingsUsage);
}

// Reads an X resource id (a window, a visual) in hex ("0x" first) or decimal; zero and ids
// above 32 bits fail.
static int ParseXId(const char* text, unsigned long* out) {
    unsigned long long v = 0;
    const char* p = text;
    const int hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex) p += 2;
    if (*p == '\0') return 0;
    for (; *p; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (hex && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (hex && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            return 0;
        v = v * (hex ? 16 : 10) + static_cast<unsigned long long>(digit);
        if (v > 0xFFFFFFFFULL) return 0;
    }
    if (v == 0) return 0;
    *out = static_cast<unsigned long>(v);
    return 1;
}

// The names that XScreenSaver gives visuals, in any case.
struct VisualName {
    const char* name;
    VisualKind kind;
    int visualClass;
};

static const VisualName kVisualNames[] = {
    {"best", VisualKind::kBestGl, 0},
    {"gl", VisualKind::kBestGl, 0},
    {"default", VisualKind::kDefault, 0},
    {"mono", VisualKind::kMono, 0},
    {"gray", VisualKind::kGray, 0},
    {"grey", VisualKind::kGray, 0},
    {"color", VisualKind::kColor, 0},
    {"colour", VisualKind::kColor, 0},
    {"staticgray", VisualKind::kClass, StaticGray},
    {"grayscale", VisualKind::kClass, GrayScale},
    {"staticcolor", VisualKind::kClass, StaticColor},
    {"pseudocolor", VisualKind::kClass, PseudoColor},
    {"truecolor", VisualKind::kClass, TrueColor},
    {"directcolor", VisualKind::kClass, DirectColor},
};

static int ParseVisual(const char* text, VisualRequest* out) {
    for (const VisualName& v : kVisualNames) {
        if (strcasecmp(text, v.name) == 0) {
            *out = VisualRequest{v.kind, v.visualClass, 0, text};
            return 1;
        }
    }
    unsigned long id = 0;
    if (!ParseXId(text, &id)) return 0;
    *out = VisualRequest{VisualKind::kId, 0, id, text};
    return 1;
}

// The X protocol's limits on a window's side and on its position, which it carries in 16
// bits: an offset beyond them would wrap round to some place off every screen.
static constexpr unsigned kMaxWindowSide = 32767;
static constexpr int kMinWindowOffset = -32768;
static constexpr int kMaxWindowOffset = 32767;

static int IsWindowOffset(int offset) {
    return offset >= kMinWindowOffset && offset <= kMaxWindowOffset;
}

// Non-zero when no number in the text is beyond a 16-bit offset. Xlib reads the numbers of a
// geometry into an int with no test of overflow, so a longer one would come back wrapped.
static int NumbersFitSixteenBits(const char* text) {
    long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') {
            value = 0;
            continue;
        }
        value = value * 10 + (*p - '0');
        if (value > -static_cast<long>(kMinWindowOffset)) return 0;
    }
    return 1;
}

static int ParseGeometry(const char* text, OwnGeometry* out) {
    if (!NumbersFitSixteenBits(text)) return 0;
    OwnGeometry g = {};
    g.mask = XParseGeometry(text, &g.x, &g.y, &g.width, &g.height);
    if (g.mask == 0) return 0;
    if ((g.mask & WidthValue) && (g.width == 0 || g.width > kMaxWindowSide)) return 0;
    if ((g.mask & HeightValue) && (g.height == 0 || g.height > kMaxWindowSide)) return 0;
    if ((g.mask & XValue) && !IsWindowOffset(g.x)) return 0;
    if ((g.mask & YValue) && !IsWindowOffset(g.y)) return 0;
    *out = g;
    return 1;
}

static int TakeWindowId(const char* value, FrontOptions* front) {
    return ParseXId(value, &front->windowId);
}

static int TakeFrames(const char* value, FrontOptions* front) {
    long long frames = 0;
    if (!ParseDecimal(value, &frames)) return 0;
    front->frames = frames < 0 ? 0 : static_cast<long>(frames);
    return 1;
}

static int TakeDisplay(const char* value, FrontOptions* front) {
    if (!*value) return 0;
    front->display = value;
    return 1;
}

static int TakeVisual(const char* value, FrontOptions* front) {
    return ParseVisual(value, &front->visual);
}

static int TakeGeometry(const char* value, FrontOptions* front) {
    return ParseGeometry(value, &front->geometry);
}

// The program's options that take no value: the field each sets and to what.
struct FlagOption {
    const char* name;
    int FrontOptions::*field;
    int value;
};

static const FlagOption kFlagOptions[] = {
    {.name = "root", .field = &FrontOptions::root, .value = 1},
    {.name = "window", .field = &FrontOptions::root, .value = 0},
    {.name = "fps", .field = &FrontOptions::fps, .value = 1},
    {.name = "no-fps", .field = &FrontOptions::fps, .value = 0},
    {.name = "wayland", .field = &FrontOptions::wayland, .value = 1},
    {.name = "h", .field = &FrontOptions::help, .value = 1},
    {.name = "help", .field = &FrontOptions::help, .value = 1},
    {.name = "version", .field = &FrontOptions::version, .value = 1},
    // XScreenSaver's requests for and against a colormap of the program's own: the own
    // window always has one, and a window named by id or the root keeps the colormap it has.
    {.name = "install", .field = nullptr, .value = 0},
    {.name = "noinstall", .field = nullptr, .value = 0},
    // A monochrome picture: OpenGL draws in colour on the visuals it can use.
    {.name = "mono", .field = nullptr, .value = 0},
    // Two windows side by side: the animation is one per process, drawn in one window.
    {.name = "pair", .field = nullptr, .value = 0},
};

// The program's options that take a value: how each reads it, and the refusal of a bad one.
struct ValueOption {
    const char* name;
    int (*take)(const char* value, FrontOptions* front);
    const char* refusal;
};

static const ValueOption kValueOptions[] = {
    {.name = "window-id", .take = TakeWindowId, .refusal = "not a window id:"},
    {.name = "frames", .take = TakeFrames, .refusal = "not a number:"},
    {.name = "display", .take = TakeDisplay, .refusal = "not a display name:"},
    {.name = "visual", .take = TakeVisual, .refusal = "not a visual:"},
    {.name = "geometry", .take = TakeGeometry, .refusal = "not a geometry:"},
};

// The options that name X11's windows, visuals and colormaps, which a Wayland client has not.
static const char* const kXOnlyOptions[] = {"display", "root",     "window",  "window-id",
                                            "visual",  "geometry", "install", "noinstall",
                                            "mono",    "pair"};

static int IsXOnly(const char* name) {
    for (const char* x : kXOnlyOptions)
        if (std::strcmp(name, x) == 0) return 1;
    return 0;
}

int OwnWindowEdge(int screenSide, int windowSide, int offset, int fromFarEdge) {
    const long edge = fromFarEdge ? static_cast<long>(screenSide) - windowSide + offset : offset;
    return static_cast<int>(std::clamp<long>(edge, kMinWindowOffset, kMaxWindowOffset));
}

int ChoosesWayland(const FrontOptions& front, const char* waylandDisplay, const char* xDisplay) {
    if (front.wayland) return 1;
    return waylandDisplay && *waylandDisplay && !(xDisplay && *xDisplay) && !front.xOption;
}

// Puts a one-line message into the caller's buffer; always fails.
static int Fail(char* error, size_t size, const OptionError& e) {
    char detail[256];
    ShowableWord(e.detail, detail, sizeof detail);
    std::snprintf(error, size, "veltrine: %s '%s' (try --help)", e.what, detail);
    return 0;
}

// Takes one of the program's own options; `e` says why when it fails.
static int TakeFrontOption(ArgumentCursor* c, const OptionWord& w, FrontOptions* front,
                           OptionError* e) {
    if (!front->xOption && IsXOnly(w.name)) front->xOption = w.text;
    for (const FlagOption& f : kFlagOptions) {
        if (std::strcmp(w.name, f.name) != 0) continue;
        if (!RefuseOptionValue(w, e)) return 0;
        if (f.field) front->*f.field = f.value;
        return 1;
    }
    for (const ValueOption& v : kValueOptions) {
        if (std::strcmp(w.name, v.name) != 0) continue;
        const char* value = nullptr;
        if (!ReadOptionValue(c, w, &value, e)) return 0;
        if (v.take(value, front)) return 1;
        *e = OptionError{v.refusal, value};
        return 0;
    }
    *e = OptionError{"unknown option", w.text};
    return 0;
}

int ParseOptions(int argc, const char* const* argv, const char* saverWindow, FrontOptions* front,
                 Settings* s, char* error, size_t errorSize) {
    *front = FrontOptions{};
    ArgumentCursor c = StartArguments(argc, argv);
    OptionError e = {};
    while (ArgumentsLeft(c)) {
        OptionWord w;
        if (!ReadOptionWord(&c, &w, &e)) return Fail(error, errorSize, e);
        const SettingOptionResult r = TakeSettingOption(kVeltrineOptionForm, &c, w, s, &e);
        if (r == SettingOptionResult::kRefused) return Fail(error, errorSize, e);
        if (r == SettingOptionResult::kNotASetting && !TakeFrontOption(&c, w, front, &e))
            return Fail(error, errorSize, e);
    }
    if (front->wayland && front->xOption)
        return Fail(error, errorSize,
                    OptionError{"-wayland cannot take the X11 option", front->xOption});
    if (front->root && !front->windowId && saverWindow && *saverWindow) {
        if (!ParseXId(saverWindow, &front->windowId))
            return Fail(error, errorSize,
                        OptionError{"XSCREENSAVER_WINDOW is not a window id:", saverWindow});
    }
    return 1;
}
