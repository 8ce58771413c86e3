// png_bench: veltrine-render's cost of a written frame at 1920x1080 in its two parts, frame
// by frame: the frame advanced, drawn and read back, and its PNG picture written as the tool
// writes it, with the tool's choice of llvmpipe's threads. Prints the picture's cost over the
// frame's, its minimum and median over the repetitions, and the pictures' size.
// Usage: png_bench [REPETITIONS]
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "bench/spread.h"
#include "context/gl_context.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "tools/png_file.h"
#include "veltrine/raster_threads.h"

static constexpr int kWidth = 1920;
static constexpr int kHeight = 1080;
static constexpr int kFramesPerRun = 10;
static constexpr int kMaxRepetitions = 100;

static GlContext offscreen;

// Where the pictures go, one at a time; a folder of the benchmark's own.
static char folder[] = "/tmp/png-bench-XXXXXX";
static char picture[64];

// The costs of one repetition, in milliseconds per frame, and bytes per picture.
struct Run {
    Cost frame, picture;
    double bytes;
};

// kFramesPerRun frames, each drawn, read back and written; returns zero if one failed.
static int Repeat(Run* run) {
    *run = Run{};
    for (int i = 0; i < kFramesPerRun; ++i) {
        const CostStart frame = StartCost();
        AdvanceScene();
        DrawScene();
        if (!PresentGlFrame(&offscreen)) return 0;
        AddCost(frame, kFramesPerRun, &run->frame);
        const CostStart written = StartCost();
        if (!WritePng(picture, offscreen.pixels, kWidth, kHeight)) return 0;
        AddCost(written, kFramesPerRun, &run->picture);
        struct stat s;
        if (stat(picture, &s) != 0 || unlink(picture) != 0) return 0;
        run->bytes += static_cast<double>(s.st_size) / kFramesPerRun;
    }
    return 1;
}

// One count, repeated; returns zero if a frame could not be drawn or written.
static int Measure(int count, int repetitions) {
    settings = kDefaultSettings;
    settings.count = count;
    BuildScene();
    static Run runs[kMaxRepetitions];
    int ok = Repeat(&runs[0]); // Mesa compiles its shaders on the first frames
    for (int r = 0; ok && r < repetitions; ++r)
        ok = Repeat(&runs[r]);
    ReleaseScene();
    if (!ok) {
        std::fprintf(stderr, "png_bench: cannot draw, read back or write a frame\n");
        return 0;
    }
    std::printf("count %d, %dx%d, %d repetitions of %d frames each:\n", count, kWidth, kHeight,
                repetitions, kFramesPerRun);
    static double v[kMaxRepetitions];
    auto spread = [repetitions](const char* what, const char* unit, auto value) {
        PrintSpreadOf(what, unit, runs, repetitions, v, value);
    };
    spread("picture / frame, processor", "x",
           [](const Run& r) { return r.picture.cpu / r.frame.cpu; });
    spread("picture / frame, wall", "x",
           [](const Run& r) { return r.picture.wall / r.frame.wall; });
    spread("frame (draw, read back), processor", " ms", [](const Run& r) { return r.frame.cpu; });
    spread("picture (PNG), processor", " ms", [](const Run& r) { return r.picture.cpu; });
    spread("picture, size", " KiB", [](const Run& r) { return r.bytes / 1024; });
    return 1;
}

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 9;
    if (argc > 2 || repetitions < 1 || repetitions > kMaxRepetitions) {
        std::fprintf(stderr, "usage: png_bench [REPETITIONS, 1 to %d]\n", kMaxRepetitions);
        return 2;
    }
    if (!mkdtemp(folder)) {
        std::perror("png_bench: mkdtemp");
        return 1;
    }
    std::snprintf(picture, sizeof picture, "%s/frame.png", folder);
    ChooseRasterThreads(static_cast<long>(kWidth) * kHeight);
    const GlTarget target = {.kind = GlTargetKind::kOffscreen, .width = kWidth, .height = kHeight};
    int ok = CreateEglContext(target, &offscreen);
    if (!ok) std::fprintf(stderr, "png_bench: no off-screen OpenGL context\n");
    if (ok) {
        std::printf("llvmpipe threads: %s\n", std::getenv(kRasterThreadsVariable));
        SetProjection(kWidth, kHeight);
        for (int count : {40, 300})
            ok = ok && Measure(count, repetitions);
        ReleaseGlContext(&offscreen);
    }
    unlink(picture);
    rmdir(folder);
    return ok ? 0 : 1;
}
