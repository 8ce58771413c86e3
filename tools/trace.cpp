// veltrine-trace: prints the element table frame by frame, for checking the animation model
// and comparing builds.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scene/scene.h"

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
    char buffer[1024];
    if (std::strlen(text) >= sizeof buffer) return 0;
    std::strcpy(buffer, text);
    for (char* part = std::strtok(buffer, ","); part; part = std::strtok(nullptr, ",")) {
        if (o->rebuilds == kMaxRebuilds || !ParseNumber(part, &o->rebuildAt[o->rebuilds]))
            return 0;
        ++o->rebuilds;
    }
    return o->rebuilds > 0;
}

static int Usage(const char* message, const char* detail) {
    std::fprintf(stderr, "veltrine-trace: %s%s%s (usage: veltrine-trace --count N --frames F "
                         "[--rebuild-at f1,f2,...])\n",
                 message, detail ? ": " : "", detail ? detail : "");
    return 2;
}

static int IsRebuildFrame(const TraceOptions& o, long frame) {
    for (int k = 0; k < o.rebuilds; ++k)
        if (o.rebuildAt[k] == frame) return 1;
    return 0;
}

static void PrintTable(long frame) {
    for (int32_t i = 0; i < scene.count; ++i) {
        const RootValues& v = scene.roots[i];
        const Element& e = scene.elements[i];
        std::printf("%ld %d %d %d %d %d %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", frame,
                    static_cast<int>(i), static_cast<int>(v.angle), static_cast<int>(v.radius),
                    static_cast<int>(v.height), static_cast<int>(v.hue), e.x, e.y, e.z,
                    e.halfSize, e.twist, e.red, e.green, e.blue, e.alpha);
    }
}

int main(int argc, char** argv) {
    TraceOptions o;
    for (int k = 1; k < argc; ++k) {
        const char* arg = argv[k];
        const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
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
        ++k;
    }
    if (o.count < 1 || o.count > kMaxCount) return Usage("--count must lie in 1..300", nullptr);

    settings.count = static_cast<int32_t>(o.count);
    if (o.frames == 0) return 0;
    BuildScene();
    PrintTable(0);
    for (long f = 1; f < o.frames; ++f) {
        if (IsRebuildFrame(o, f))
            BuildScene();
        else
            AdvanceScene();
        PrintTable(f);
    }
    ReleaseScene();
    return 0;
}
