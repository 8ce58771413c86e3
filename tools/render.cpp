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
#include "settings/setting_options.h"
#include "tools/png_file.h"

// The usage line, from the settings table.
static void FormatUsage(char* text, size_t size) {
    char settingsUsage[512];
    FormatSettingUsage(settingsUsage, sizeof settingsUsage);
    std::snprintf(text, size,
                  "usage: veltrine-render [--size WxH] [--frames F] [--every K | --frame N] "
                  "[--out DIR] %s; frame 1 is the first drawn frame, written as "
                  "DIR/frame-000001.png",
                  settingsUsage);
}

static constexpr long kMaxFrames = 10000000;

struct RenderOptions {
    long width = 640;
    long height = 480;
    long frames = 1;
    long every = 1;
    long only = 0; // with --frame: the one frame to write
    int framesGiven = 0;
    int help = 0;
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

static int Fail(const char* message, const char* detail) {
    char usage[1024];
    FormatUsage(usage, sizeof usage);
    std::fprintf(stderr, "veltrine-render: %s%s%s%s (%s)\n", message, detail ? " '" : "",
                 detail ? detail : "", detail ? "'" : "", usage);
    return 2;
}

static int Fail(const OptionError& e) {
    return Fail(e.what, e.detail);
}

// The tool's own options, each with a value; help is the one without.
enum class RenderOption { kSize, kFrames, kEvery, kFrame, kOut, kHelp, kUnknown };

static RenderOption RenderOptionOf(const char* name) {
    static const struct {
        const char* name;
        RenderOption option;
    } kNames[] = {{"size", RenderOption::kSize},   {"frames", RenderOption::kFrames},
                  {"every", RenderOption::kEvery}, {"frame", RenderOption::kFrame},
                  {"out", RenderOption::kOut},     {"help", RenderOption::kHelp}};
    for (const auto& n : kNames)
        if (std::strcmp(name, n.name) == 0) return n.option;
    return RenderOption::kUnknown;
}

// Takes one of the tool's own options; returns 0 on success or the exit code.
static int TakeRenderOption(ArgumentCursor* c, const OptionWord& w, RenderOptions* o) {
    const RenderOption option = RenderOptionOf(w.name);
    OptionError e = {};
    if (option == RenderOption::kUnknown) return Fail("unknown option", w.text);
    if (option == RenderOption::kHelp) {
        if (!RefuseOptionValue(w, &e)) return Fail(e);
        o->help = 1;
        return 0;
    }
    const char* value = nullptr;
    if (!ReadOptionValue(c, w, &value, &e)) return Fail(e);
    switch (option) {
    case RenderOption::kSize:
        if (!ParseSize(value, o)) return Fail("--size needs WxH, each 1..8192:", value);
        break;
    case RenderOption::kFrames:
        if (!ParseNumber(value, 0, kMaxFrames, &o->frames))
            return Fail("--frames needs a number 0..10000000:", value);
        o->framesGiven = 1;
        break;
    case RenderOption::kEvery:
        if (!ParseNumber(value, 1, kMaxFrames, &o->every))
            return Fail("--every needs a number 1..10000000:", value);
        o->framesGiven = 1;
        break;
    case RenderOption::kFrame:
        if (!ParseNumber(value, 1, kMaxFrames, &o->only))
            return Fail("--frame needs a number 1..10000000:", value);
        break;
    case RenderOption::kOut:
        if (!*value) return Fail("--out needs a directory", nullptr);
        o->out = value;
        break;
    case RenderOption::kHelp:
    case RenderOption::kUnknown: break;
    }
    return 0;
}

// Reads the command line into *o; returns 0 on success or the exit code of a bad option.
// The settings take the names and forms that every program of the project takes.
static int ParseOptions(int argc, char** argv, RenderOptions* o) {
    ArgumentCursor c = StartArguments(argc, argv);
    OptionError e = {};
    while (ArgumentsLeft(c)) {
        OptionWord w;
        if (!ReadOptionWord(&c, &w, &e)) return Fail(e);
        const SettingOptionResult r = TakeSettingOption(&c, w, &o->drawing, &e);
        if (r == SettingOptionResult::kRefused) return Fail(e);
        if (r == SettingOptionResult::kNotASetting)
            if (const int bad = TakeRenderOption(&c, w, o)) return bad;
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
    if (o.help) {
        char usage[1024];
        FormatUsage(usage, sizeof usage);
        std::printf("%s\n", usage);
        return 0;
    }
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
