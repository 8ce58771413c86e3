// Command-line options of the X11 program: XScreenSaver's target-window options and the
// settings, read as every program of the project reads them (settings/setting_options.h).
#include "x11/options.h"

#include <cstdio>
#include <cstring>

#include "settings/setting_options.h"
#include "settings/settings_table.h"

void FormatUsage(char* text, size_t size) {
    char settingsUsage[512];
    FormatSettingUsage(settingsUsage, sizeof settingsUsage);
    std::snprintf(text, size, "usage: veltrine [--root | --window-id ID] [--fps] %s [--frames N]",
                  settingsUsage);
}

// Reads an X window id in hex ("0x" first) or decimal; zero and ids above 32 bits fail.
static int ParseWindowId(const char* text, unsigned long* out) {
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

// Puts a one-line message into the caller's buffer; always fails.
static int Fail(char* error, size_t size, const OptionError& e) {
    std::snprintf(error, size, "veltrine: %s '%s' (try --help)", e.what, e.detail);
    return 0;
}

// Takes one of the program's own options; `e` says why when it fails.
static int TakeFrontOption(ArgumentCursor* c, const OptionWord& w, FrontOptions* front,
                           OptionError* e) {
    int* flag = std::strcmp(w.name, "root") == 0   ? &front->root
                : std::strcmp(w.name, "fps") == 0  ? &front->fps
                : std::strcmp(w.name, "help") == 0 ? &front->help
                                                   : nullptr;
    if (flag) {
        if (!RefuseOptionValue(w, e)) return 0;
        *flag = 1;
        return 1;
    }
    const int isWindow = std::strcmp(w.name, "window-id") == 0;
    if (!isWindow && std::strcmp(w.name, "frames") != 0) {
        *e = OptionError{"unknown option", w.text};
        return 0;
    }
    const char* value = nullptr;
    if (!ReadOptionValue(c, w, &value, e)) return 0;
    if (isWindow) {
        if (ParseWindowId(value, &front->windowId)) return 1;
        *e = OptionError{"not a window id:", value};
        return 0;
    }
    long long frames = 0;
    if (!ParseDecimal(value, &frames)) {
        *e = OptionError{"not a number:", value};
        return 0;
    }
    front->frames = frames < 0 ? 0 : static_cast<long>(frames);
    return 1;
}

int ParseOptions(int argc, const char* const* argv, const char* saverWindow, FrontOptions* front,
                 Settings* s, char* error, size_t errorSize) {
    *front = FrontOptions{0, 0, 0, 0, 0};
    ArgumentCursor c = StartArguments(argc, argv);
    OptionError e = {};
    while (ArgumentsLeft(c)) {
        OptionWord w;
        if (!ReadOptionWord(&c, &w, &e)) return Fail(error, errorSize, e);
        const SettingOptionResult r = TakeSettingOption(&c, w, s, &e);
        if (r == SettingOptionResult::kRefused) return Fail(error, errorSize, e);
        if (r == SettingOptionResult::kNotASetting && !TakeFrontOption(&c, w, front, &e))
            return Fail(error, errorSize, e);
    }
    if (front->root && !front->windowId && saverWindow && *saverWindow) {
        if (!ParseWindowId(saverWindow, &front->windowId))
            return Fail(error, errorSize,
                        OptionError{"XSCREENSAVER_WINDOW is not a window id:", saverWindow});
    }
    return 1;
}
