// veltrine-render: runs the saver's animation off-screen and writes chosen frames as PNG
// pictures, for looking at the drawing and for comparing it with the saver's screen.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/osmesa_context.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "tools/png_file.h"

static const char kUsage[] =
    "usage: veltrine-render [--size WxH] [--frames F] [--every K | --frame N] [--out DIR] "
    "[--count 1..300] [--wireframe 0|1] [--addedges 0|1] [--edgewidth 1..100] "
    "[--rotate LETTERS of xyz, '' for none] [--culling 0|1]; frame 1 is the first drawn "
    "frame, written as DIR/frame-000001.png";

static constexpr long kMaxFrames = 10000000;

struct RenderOptions {
    long width = 640;
    long height = 480;
    long frames = 1;
    long every = 1;
    long only = 0; // with --frame: the one frame to write
    int framesGiven = 0;
    const char* out = ".";
    Settings drawing = kDefaultSettings;
};

// Parses a whole decimal number within lo..hi into *out; returns non-zero on success.
static int ParseNumber(const char* text, long lo, long hi, long* out) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return 0;
    *out = v;
    return 1;
}

// Parses "WxH" with both sides within the off-screen buffer's limits.
static int ParseSize(const char* text, RenderOptions* o) {
    if (!text) return 0;
    const char* x = std::strchr(text, 'x');
    if (!x || x == text) return 0;
    char width[16];
    const size_t n = static_cast<size_t>(x - text);
    if (n >= sizeof width) return 0;
    std::memcpy(width, text, n);
    width[n] = '\0';
    return ParseNumber(width, 1, kMaxOsmesaSide, &o->width) &&
           ParseNumber(x + 1, 1, kMaxOsmesaSide, &o->height);
}

// Parses a 0|1 flag into a setting.
static int ParseFlag(const char* text, int32_t* out) {
    long v = 0;
    if (!ParseNumber(text, 0, 1, &v)) return 0;
    *out = static_cast<int32_t>(v);
    return 1;
}

// Parses any set of the letters x, y, z into the three spin settings.
static int ParseRotate(const char* text, Settings* s) {
    if (!text) return 0;
    s->objrotX = s->objrotY = s->objrotZ = 0;
    for (const char* c = text; *c; ++c) {
        switch (*c) {
        case 'x': s->objrotX = 1; break;
        case 'y': s->objrotY = 1; break;
        case 'z': s->objrotZ = 1; break;
        default: return 0;
        }
    }
    return 1;
}

static int Fail(const char* message, const char* detail) {
    std::fprintf(stderr, "veltrine-render: %s%s%s (%s)\n", message, detail ? ": " : "",
                 detail ? detail : "", kUsage);
    return 2;
}

// Reads the command line into *o; returns 0 on success or the exit code of a bad option.
static int ParseOptions(int argc, char** argv, RenderOptions* o) {
    long number = 0;
    Settings& s = o->drawing;
    for (int k = 1; k < argc; k += 2) {
        const char* arg = argv[k];
        const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
        if (std::strcmp(arg, "--size") == 0) {
            if (!ParseSize(value, o)) return Fail("--size needs WxH, each 1..8192", value);
        } else if (std::strcmp(arg, "--frames") == 0) {
            if (!ParseNumber(value, 0, kMaxFrames, &o->frames))
                return Fail("--frames needs a number 0..10000000", value);
            o->framesGiven = 1;
        } else if (std::strcmp(arg, "--every") == 0) {
            if (!ParseNumber(value, 1, kMaxFrames, &o->every))
                return Fail("--every needs a number 1..10000000", value);
            o->framesGiven = 1;
        } else if (std::strcmp(arg, "--frame") == 0) {
            if (!ParseNumber(value, 1, kMaxFrames, &o->only))
                return Fail("--frame needs a number 1..10000000", value);
        } else if (std::strcmp(arg, "--out") == 0) {
            if (!value || !*value) return Fail("--out needs a directory", nullptr);
            o->out = value;
        } else if (std::strcmp(arg, "--count") == 0) {
            if (!ParseNumber(value, 1, kMaxCount, &number))
                return Fail("--count needs a number 1..300", value);
            s.count = static_cast<int32_t>(number);
        } else if (std::strcmp(arg, "--wireframe") == 0) {
            if (!ParseFlag(value, &s.wireframe)) return Fail("--wireframe needs 0 or 1", value);
        } else if (std::strcmp(arg, "--addedges") == 0) {
            if (!ParseFlag(value, &s.addedges)) return Fail("--addedges needs 0 or 1", value);
        } else if (std::strcmp(arg, "--culling") == 0) {
            if (!ParseFlag(value, &s.backfaceculling)) return Fail("--culling needs 0 or 1", value);
        } else if (std::strcmp(arg, "--edgewidth") == 0) {
            if (!ParseNumber(value, 1, 100, &number))
                return Fail("--edgewidth needs a number 1..100", value);
            s.edgewidth = static_cast<int32_t>(number);
        } else if (std::strcmp(arg, "--rotate") == 0) {
            if (!ParseRotate(value, &s))
                return Fail("--rotate needs letters out of x, y and z", value);
        } else {
            return Fail("unknown option", arg);
        }
    }
    if (o->only && o->framesGiven)
        return Fail("--frame cannot be combined with --frames or --every", nullptr);
    if (o->only) o->frames = o->every = o->only;
    return 0;
}

// Writes the current buffer as frame `frame`; returns non-zero on success.
static int WriteFrame(const RenderOptions& o, long frame) {
    char path[4096];
    const int n = std::snprintf(path, sizeof path, "%s/frame-%06ld.png", o.out, frame);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        std::fprintf(stderr, "veltrine-render: output path too long\n");
        return 0;
    }
    if (!WritePng(path, osmesaContext.pixels, osmesaContext.width, osmesaContext.height)) {
        std::fprintf(stderr, "veltrine-render: cannot write %s\n", path);
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    RenderOptions o;
    if (const int bad = ParseOptions(argc, argv, &o)) return bad;
    if (mkdir(o.out, 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "veltrine-render: cannot create %s: %s\n", o.out,
                     std::strerror(errno));
        return 1;
    }
    const int width = static_cast<int>(o.width);
    const int height = static_cast<int>(o.height);
    if (!CreateOsmesaContext(width, height)) {
        std::fprintf(stderr, "veltrine-render: cannot create an off-screen OpenGL context\n");
        return 1;
    }

    // The saver's order: its first size change builds the scene and sets the projection,
    // then every timer tick advances the scene once and draws it once.
    settings = o.drawing;
    BuildScene();
    SetProjection(width, height);
    int ok = 1;
    for (long frame = 1; ok && frame <= o.frames; ++frame) {
        AdvanceScene();
        DrawScene();
        if (frame % o.every == 0) ok = WriteFrame(o, frame);
    }
    ReleaseScene();
    ReleaseOsmesaContext();
    return ok ? 0 : 1;
}
