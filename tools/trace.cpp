// veltrine-trace: prints the element table frame by frame, for checking the animation model
// and comparing builds.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/scene.h"
#include "settings/setting_options.h"
#include "veltrine/standard_output.h"
#include "veltrine_version.h"

static constexpr int kMaxRebuilds = 64;

struct TraceOptions {
    long count = 40;
    long frames = 1;
    long rebuildAt[kMaxRebuilds];
    int rebuilds = 0;
};

// Parses a whole decimal number into *out; returns non-zero on success.
static int ParseNumber(const char* text, long* out) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0') return 0;
    *out = v;
    return 1;
}

// Parses "f1,f2,..." into the rebuild list; returns non-zero on success.
static int ParseFrameList(const char* text, TraceOptions* o) {
    if (!text) return 0;
    for (const char* part = text;; ++part) {
        const char* comma = std::strchr(part, ',');
        const size_t length = comma ? static_cast<size_t>(comma - part) : std::strlen(part);
        char number[32];
        if (length == 0 || length >= sizeof number || o->rebuilds == kMaxRebuilds) return 0;
        std::memcpy(number, part, length);
        number[length] = '\0';
        if (!ParseNumber(number, &o->rebuildAt[o->rebuilds])) return 0;
        ++o->rebuilds;
        if (!comma) return 1;
        part = comma;
    }
}

static const char kUsage[] = "usage: veltrine-trace --count N --frames F [--rebuild-at f1,f2,...]";

static int Usage(const char* message, const char* detail) {
    char shown[256] = "";
    if (detail) ShowableWord(detail, shown, sizeof shown);
    std::fprintf(stderr, "veltrine-trace: %s%s%s (%s)\n", message, detail ? ": " : "", shown,
                 kUsage);
    return 2;
}

static int IsRebuildFrame(const TraceOptions& o, long frame) {
    for (int k = 0; k < o.rebuilds; ++k)
        if (o.rebuildAt[k] == frame) return 1;
    return 0;
}

static void PrintTable(long frame) {
    for (int32_t i = 0; i < scene.count; ++i) {
        const Element& e = scene.elements[i];
        std::printf("%ld %d %d %d %d %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", frame,
                    static_cast<int>(i), static_cast<int>(scene.angleValues[i]),
                    static_cast<int>(scene.radiusValues[i]),
                    static_cast<int>(scene.heightValues[i]), static_cast<int>(scene.hueValues[i]),
                    e.x, e.y, e.z, e.halfSize, e.twist, e.red, e.green, e.blue, e.alpha);
    }
}

int main(int argc, char** argv) {
    TraceOptions o;
    // Every option but --help and --version, which end the run, takes the argument after it.
    for (int k = 1; k < argc; k += 2) {
        const char* arg = argv[k];
        const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
        if (std::strcmp(arg, "--help") == 0) {
            std::printf("%s\n", kUsage);
            return FinishStandardOutput("veltrine-trace");
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("veltrine-trace %s\n", VELTRINE_VERSION);
            return FinishStandardOutput("veltrine-trace");
        }
        if (std::strcmp(arg, "--count") == 0) {
            if (!ParseNumber(value, &o.count)) return Usage("--count needs a number", value);
        } else if (std::strcmp(arg, "--frames") == 0) {
            if (!ParseNumber(value, &o.frames) || o.frames < 0)
                return Usage("--frames needs a number of 0 or more", value);
        } else if (std::strcmp(arg, "--rebuild-at") == 0) {
            if (!ParseFrameList(value, &o))
                return Usage("--rebuild-at needs frame numbers separated by commas", value);
        } else {
            return Usage("unknown option", arg);
        }
    }
    if (o.count < 1 || o.count > kMaxCount) {
        char range[32];
        std::snprintf(range, sizeof range, "1..%d", static_cast<int>(kMaxCount));
        return Usage("--count must lie in", range);
    }

    settings.count = static_cast<int32_t>(o.count);
    if (o.frames == 0) return 0;
    BuildScene();
    PrintTable(0);
    // Once a write has failed the rest of the trace is lost too, so the run ends there.
    for (long f = 1; f < o.frames && !std::ferror(stdout); ++f) {
        if (IsRebuildFrame(o, f))
            BuildScene();
        else
            AdvanceScene();
        PrintTable(f);
    }
    ReleaseScene();
    return FinishStandardOutput("veltrine-trace");
}
