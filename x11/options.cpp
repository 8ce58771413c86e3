// Command-line options of the X11 program: one or two leading dashes, the settings under the
// names XScreenSaver's settings GUI passes, numbers clamped into the configuration ranges.
#include "x11/options.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

const char kUsage[] =
    "usage: veltrine [--root | --window-id ID] [--fps] [--count 5..300] [--delay 1..1000] "
    "[--edgewidth 1..100] [--[no-]wireframe] [--[no-]addedges] [--[no-]rotate-x] "
    "[--[no-]rotate-y] [--[no-]rotate-z] [--[no-]culling] [--frames N]";

// A numeric setting and the range its value is clamped into.
struct NumberOption {
    const char* name;
    int32_t Settings::*field;
    int32_t lo, hi;
};

// A switch that --NAME sets and --no-NAME clears.
struct SwitchOption {
    const char* name;
    int32_t Settings::*field;
};

static const NumberOption kNumbers[] = {
    {"count", &Settings::count, 5, kMaxCount},
    {"delay", &Settings::delay, 1, 1000},
    {"edgewidth", &Settings::edgewidth, 1, 100},
};

static const SwitchOption kSwitches[] = {
    {"wireframe", &Settings::wireframe}, {"addedges", &Settings::addedges},
    {"rotate-x", &Settings::objrotX},    {"rotate-y", &Settings::objrotY},
    {"rotate-z", &Settings::objrotZ},    {"culling", &Settings::backfaceculling},
};

// Far beyond every range, so a longer run of digits still clamps to the right end.
static constexpr long long kSaturation = 1000000000000LL;

// Reads an optionally signed run of decimal digits, the whole text; saturates long runs.
static int ParseDecimal(const char* text, long long* out) {
    const char* p = text;
    const int negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return 0;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v < kSaturation) v = v * 10 + (*p - '0');
    if (*p != '\0') return 0;
    *out = negative ? -v : v;
    return 1;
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
static int Fail(char* error, size_t size, const char* what, const char* detail) {
    std::snprintf(error, size, "veltrine: %s '%s' (try --help)", what, detail);
    return 0;
}

int ParseOptions(int argc, const char* const* argv, const char* saverWindow, FrontOptions* front,
                 Settings* s, char* error, size_t errorSize) {
    *front = FrontOptions{0, 0, 0, 0, 0};
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        if (arg[0] != '-' || arg[1] == '\0') return Fail(error, errorSize, "unknown argument", arg);
        const char* name = arg + (arg[1] == '-' ? 2 : 1);
        char key[32];
        const char* equals = std::strchr(name, '=');
        const size_t length = equals ? static_cast<size_t>(equals - name) : std::strlen(name);
        if (length == 0 || length >= sizeof key)
            return Fail(error, errorSize, "unknown option", arg);
        std::memcpy(key, name, length);
        key[length] = '\0';
        const char* inlineValue = equals ? equals + 1 : nullptr;

        const SwitchOption* sw = nullptr;
        int32_t switchValue = 1;
        const char* switchName = std::strncmp(key, "no-", 3) == 0 ? key + 3 : key;
        for (const SwitchOption& o : kSwitches)
            if (std::strcmp(switchName, o.name) == 0) sw = &o;
        if (sw) {
            if (inlineValue) return Fail(error, errorSize, "option takes no value", arg);
            if (switchName != key) switchValue = 0;
            s->*(sw->field) = switchValue;
            continue;
        }
        if (std::strcmp(key, "root") == 0 || std::strcmp(key, "fps") == 0 ||
            std::strcmp(key, "help") == 0) {
            if (inlineValue) return Fail(error, errorSize, "option takes no value", arg);
            int* flag = key[0] == 'r' ? &front->root : key[0] == 'f' ? &front->fps : &front->help;
            *flag = 1;
            continue;
        }

        const NumberOption* number = nullptr;
        for (const NumberOption& o : kNumbers)
            if (std::strcmp(key, o.name) == 0) number = &o;
        const int isWindow = std::strcmp(key, "window-id") == 0;
        const int isFrames = std::strcmp(key, "frames") == 0;
        if (!number && !isWindow && !isFrames) return Fail(error, errorSize, "unknown option", arg);
        const char* value = inlineValue;
        if (!value) {
            if (k + 1 >= argc) return Fail(error, errorSize, "missing value after", arg);
            value = argv[++k];
        }
        if (isWindow) {
            if (!ParseWindowId(value, &front->windowId))
                return Fail(error, errorSize, "not a window id:", value);
            continue;
        }
        long long v = 0;
        if (!ParseDecimal(value, &v)) return Fail(error, errorSize, "not a number:", value);
        if (isFrames) {
            front->frames = v < 0 ? 0 : v > kSaturation ? static_cast<long>(kSaturation) : v;
            continue;
        }
        if (v < number->lo) v = number->lo;
        if (v > number->hi) v = number->hi;
        s->*(number->field) = static_cast<int32_t>(v);
    }
    if (front->root && !front->windowId && saverWindow && *saverWindow) {
        if (!ParseWindowId(saverWindow, &front->windowId))
            return Fail(error, errorSize, "XSCREENSAVER_WINDOW is not a window id:", saverWindow);
    }
    return 1;
}
