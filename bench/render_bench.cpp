// render_bench: the cost of one DrawScene frame at 1920x1080 beside two floors, measured
// interleaved so that the shared machine's load falls on all three alike: the clear and finish
// that every frame pays whatever it draws, and the same GL calls for the same table written out
// by hand. Prints each ratio's minimum and median over the repetitions.
// Usage: render_bench [REPETITIONS]
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "bench/hand_drawn_frame.h"
#include "bench/picture_check.h"
#include "bench/spread.h"
#include "render/gl.h"
#include "context/gl_context.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "veltrine/raster_threads.h"

static constexpr int kWidth = 1920;
static constexpr int kHeight = 1080;
static constexpr int kFramesPerRun = 20;
static constexpr int kMaxRepetitions = 200;
// What DrawScene clears; both floors clear the same.
static constexpr GLbitfield kClear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

enum class Frame { kDrawScene, kClearAndFinish, kByHand };

static void DrawOne(Frame f) {
    switch (f) {
    case Frame::kDrawScene: DrawScene(); break;
    case Frame::kClearAndFinish:
        glClear(kClear);
        glFinish();
        break;
    case Frame::kByHand: DrawTableByHand(scene.elements, scene.count, kClear); break;
    }
}

static constexpr int kKinds = 3;
static constexpr Frame kKind[kKinds] = {Frame::kDrawScene, Frame::kClearAndFinish, Frame::kByHand};

// One repetition: kFramesPerRun frames of each kind, the kinds taking turns frame by frame
// (each turn starting with the next kind), so that a change of the machine's load falls on
// all of them alike. Milliseconds per frame of each kind go to cost[0..kKinds-1].
static void Repeat(Cost* cost) {
    for (int k = 0; k < kKinds; ++k)
        cost[k] = Cost{0.0, 0.0};
    for (int i = 0; i < kFramesPerRun; ++i) {
        for (int j = 0; j < kKinds; ++j) {
            const int k = (i + j) % kKinds;
            const CostStart start = StartCost();
            DrawOne(kKind[k]);
            AddCost(start, kFramesPerRun, &cost[k]);
        }
    }
}

// One count, repeated and compared; returns zero if the floor drew another picture.
static int Compare(int count, int repetitions) {
    settings = kDefaultSettings;
    settings.count = count;
    BuildScene();
    const PictureCheck check = CompareWithRenderer(kWidth, kHeight, kClear);
    if (check != PictureCheck::kSame) {
        std::fprintf(stderr, "render_bench: by hand: %s\n", DescribePictureCheck(check));
        ReleaseScene();
        return 0;
    }
    static Cost cost[kMaxRepetitions][kKinds];
    Repeat(cost[0]); // Mesa compiles its shaders for the state of each kind's first frames
    for (int r = 0; r < repetitions; ++r)
        Repeat(cost[r]);
    ReleaseScene();
    std::printf("count %d, %dx%d, %d repetitions of %d frames each:\n", count, kWidth, kHeight,
                repetitions, kFramesPerRun);
    static double v[kMaxRepetitions];
    auto spread = [repetitions](const char* what, const char* unit, auto value) {
        PrintSpreadOf(what, unit, cost, repetitions, v, value);
    };
    spread("DrawScene / clear+finish, processor", "x",
           [](const Cost* c) { return c[0].cpu / c[1].cpu; });
    spread("DrawScene / clear+finish, wall", "x",
           [](const Cost* c) { return c[0].wall / c[1].wall; });
    spread("DrawScene / by hand, processor", "x",
           [](const Cost* c) { return c[0].cpu / c[2].cpu; });
    spread("DrawScene / by hand, wall", "x", [](const Cost* c) { return c[0].wall / c[2].wall; });
    spread("DrawScene, processor", " ms", [](const Cost* c) { return c[0].cpu; });
    spread("clear+finish, processor", " ms", [](const Cost* c) { return c[1].cpu; });
    spread("by hand, processor", " ms", [](const Cost* c) { return c[2].cpu; });
    return 1;
}

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 15;
    if (argc > 2 || repetitions < 1 || repetitions > kMaxRepetitions) {
        std::fprintf(stderr, "usage: render_bench [REPETITIONS, 1 to %d]\n", kMaxRepetitions);
        return 2;
    }
    // The rasteriser's threads as veltrine would choose them for this size.
    ChooseRasterThreads(static_cast<long>(kWidth) * kHeight);
    static GlContext offscreen;
    const GlTarget target = {.kind = GlTargetKind::kOffscreen, .width = kWidth, .height = kHeight};
    if (!CreateEglContext(target, &offscreen)) {
        std::fprintf(stderr, "render_bench: no off-screen OpenGL context\n");
        return 1;
    }
    std::printf("llvmpipe threads: %s\n", std::getenv(kRasterThreadsVariable));
    SetProjection(kWidth, kHeight);
    int ok = 1;
    for (int count : {40, 300})
        ok = ok && Compare(count, repetitions);
    ReleaseGlContext(&offscreen);
    return ok ? 0 : 1;
}
