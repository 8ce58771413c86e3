// veltrine-render: runs the saver's animation off-screen and writes chosen frames as PNG
// pictures, for looking at the drawing and for comparing it with the saver's screen.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "context/gl_context.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/setting_options.h"
#include "tools/png_file.h"
#include "veltrine/standard_output.h"
#include "veltrine_version.h"
#include "veltrine/raster_threads.h"

// The usage line, from the settings table.
static void FormatUsage(char* text, size_t size) {
    char settingsUsage[512];
    FormatSettingUsage(settingsUsage, sizeof settingsUsage);
    std::snprintf(text, size,
                  "usage: veltrine-render [--size WxH] [--frames F] [--every K | --frame N] "
                  "[--out DIR] [--hardware] %s; frame 1 is the first drawn frame, written as "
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
    int version = 0;
    int hardware = 0;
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
    return ParseNumber(width, 1, kMaxOffscreenSide, &o->width) &&
           ParseNumber(x + 1, 1, kMaxOffscreenSide, &o->height);
}

// The exit code of a refused command line.
static constexpr int kBadOptionsExit = 2;

// Says why the command line is refused, with the usage; always fails.
static int Refuse(const char* message, const char* detail) {
    char usage[1024];
    FormatUsage(usage, sizeof usage);
    char shown[256] = "";
    if (detail) ShowableWord(detail, shown, sizeof shown);
    std::fprintf(stderr, "veltrine-render: %s%s%s%s (%s)\n", message, detail ? " '" : "", shown,
                 detail ? "'" : "", usage);
    return 0;
}

static int Refuse(const OptionError& e) {
    return Refuse(e.what, e.detail);
}

// The tool's numeric options: where each goes and the range it must lie in.
struct NumberOption {
    const char* name;
    long RenderOptions::*field;
    long low, high;
    int choosesFrames; // --frames and --every choose a run, which --frame cannot join
};

static const NumberOption kNumberOptions[] = {
    {.name = "frames",
     .field = &RenderOptions::frames,
     .low = 0,
     .high = kMaxFrames,
     .choosesFrames = 1},
    {.name = "every",
     .field = &RenderOptions::every,
     .low = 1,
     .high = kMaxFrames,
     .choosesFrames = 1},
    {.name = "frame",
     .field = &RenderOptions::only,
     .low = 1,
     .high = kMaxFrames,
     .choosesFrames = 0},
};

// Takes one of the tool's own options; returns non-zero on success, else says why.
static int TakeRenderOption(ArgumentCursor* c, const OptionWord& w, RenderOptions* o) {
    OptionError e = {};
    if (std::strcmp(w.name, "help") == 0) {
        if (!RefuseOptionValue(w, &e)) return Refuse(e);
        o->help = 1;
        return 1;
    }
    if (std::strcmp(w.name, "version") == 0) {
        if (!RefuseOptionValue(w, &e)) return Refuse(e);
        o->version = 1;
        return 1;
    }
    if (std::strcmp(w.name, "hardware") == 0) {
        if (!RefuseOptionValue(w, &e)) return Refuse(e);
        o->hardware = 1;
        return 1;
    }
    const NumberOption* number = nullptr;
    for (const NumberOption& n : kNumberOptions)
        if (std::strcmp(w.name, n.name) == 0) number = &n;
    const int isSize = std::strcmp(w.name, "size") == 0;
    const int isOut = std::strcmp(w.name, "out") == 0;
    if (!number && !isSize && !isOut) return Refuse("unknown option", w.text);
    const char* value = nullptr;
    if (!ReadOptionValue(c, w, &value, &e)) return Refuse(e);
    char message[64];
    if (isSize) {
        if (ParseSize(value, o)) return 1;
        std::snprintf(message, sizeof message, "--size needs WxH, each 1..%d:", kMaxOffscreenSide);
        return Refuse(message, value);
    }
    if (isOut) {
        if (!*value) return Refuse("--out needs a directory", nullptr);
        o->out = value;
        return 1;
    }
    if (!ParseNumber(value, number->low, number->high, &(o->*number->field))) {
        std::snprintf(message, sizeof message, "--%s needs a number %ld..%ld:", number->name,
                      number->low, number->high);
        return Refuse(message, value);
    }
    if (number->choosesFrames) o->framesGiven = 1;
    return 1;
}

// Reads the command line into *o; returns non-zero on success, else says why.
// The settings take the names and forms that every program of the project takes.
static int ParseOptions(int argc, char** argv, RenderOptions* o) {
    ArgumentCursor c = StartArguments(argc, argv);
    OptionError e = {};
    while (ArgumentsLeft(c)) {
        OptionWord w;
        if (!ReadOptionWord(&c, &w, &e)) return Refuse(e);
        const SettingOptionResult r = TakeSettingOption(&c, w, &o->drawing, &e);
        if (r == SettingOptionResult::kRefused) return Refuse(e);
        if (r == SettingOptionResult::kNotASetting && !TakeRenderOption(&c, w, o)) return 0;
    }
    if (o->only && o->framesGiven)
        return Refuse("--frame cannot be combined with --frames or --every", nullptr);
    if (o->only) o->frames = o->every = o->only;
    return 1;
}

static GlContext offscreen;

// Reads the frame back and writes it as frame `frame`; returns non-zero on success.
static int WriteFrame(const RenderOptions& o, long frame) {
    if (!PresentGlFrame(&offscreen)) {
        std::fprintf(stderr, "veltrine-render: cannot read frame %ld back\n", frame);
        return 0;
    }
    char path[4096];
    const int n = std::snprintf(path, sizeof path, "%s/frame-%06ld.png", o.out, frame);
    if (n < 0 || static_cast<size_t>(n) >= sizeof path) {
        std::fprintf(stderr, "veltrine-render: output path too long\n");
        return 0;
    }
    if (!WritePng(path, offscreen.pixels, offscreen.width, offscreen.height)) {
        const int reason = errno;
        std::fprintf(stderr, "veltrine-render: cannot write %s%s%s\n", path, reason ? ": " : "",
                     reason ? std::strerror(reason) : "");
        return 0;
    }
    return 1;
}

int main(int argc, char** argv) {
    RenderOptions o;
    if (!ParseOptions(argc, argv, &o)) return kBadOptionsExit;
    if (o.help) {
        char usage[1024];
        FormatUsage(usage, sizeof usage);
        std::printf("%s\n", usage);
        return FinishStandardOutput("veltrine-render");
    }
    if (o.version) {
        std::printf("veltrine-render %s\n", VELTRINE_VERSION);
        return FinishStandardOutput("veltrine-render");
    }
    if (mkdir(o.out, 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "veltrine-render: cannot create %s: %s\n", o.out,
                     std::strerror(errno));
        return 1;
    }
    const int width = static_cast<int>(o.width);
    const int height = static_cast<int>(o.height);
    // llvmpipe's threads as veltrine chooses them for a target of this size, before the
    // context's display is opened.
    ChooseRasterThreads(o.width * o.height);
    const GlTarget target = {
        .kind = GlTargetKind::kOffscreen, .width = width, .height = height, .hardware = o.hardware};
    if (!CreateEglContext(target, &offscreen)) {
        std::fprintf(stderr, "veltrine-render: %s\n",
                     o.hardware && offscreen.failure == GlFailure::kNoDisplay
                         ? "no hardware OpenGL device"
                         : "cannot create an off-screen OpenGL context");
        return 1;
    }

    // The saver's order: its first size change builds the scene and sets the projection,
    // then every timer tick advances the scene once and draws it once.
    settings = o.drawing;
    BuildScene();
    SetProjection(width, height);
    // Nothing of a drawing reaches the next frame but the spin, so only the frames that are
    // written are drawn: the others, all but the last with --frame, cost what the model costs.
    int ok = 1;
    for (long frame = 1; ok && frame <= o.frames; ++frame) {
        AdvanceScene();
        if (frame % o.every != 0) {
            AdvanceSpin();
            continue;
        }
        DrawScene();
        ok = WriteFrame(o, frame);
    }
    ReleaseScene();
    ReleaseGlContext(&offscreen);
    return ok ? 0 : 1;
}
