// render_bench: the cost of one DrawScene frame at 1920x1080 beside two floors, measured
// interleaved so that the shared machine's load falls on all three alike: the clear and finish
// that every frame pays whatever it draws, and the same GL calls for the same table written out
// by hand. Prints each ratio's minimum and median over the repetitions.
// Usage: render_bench [REPETITIONS]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/hand_drawn_frame.h"
#include "render/gl.h"
#include "render/osmesa_context.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "settings/settings.h"
#include "x11/raster_threads.h"

static constexpr int kWidth = 1920;
static constexpr int kHeight = 1080;
static constexpr int kFramesPerRun = 20;
static constexpr int kMaxRepetitions = 200;
// What DrawScene clears; both floors clear the same.
static constexpr GLbitfield kClear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

// Processor time of the whole process (Mesa rasterises on threads of its own) and wall time.
struct Cost {
    double cpu, wall;
};

static double Seconds(clockid_t clock) {
    timespec t = {};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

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

// Milliseconds per frame of kFramesPerRun frames of one kind.
static Cost Run(Frame f) {
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID), wall = Seconds(CLOCK_MONOTONIC);
    for (int i = 0; i < kFramesPerRun; ++i)
        DrawOne(f);
    return {(Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) * 1e3 / kFramesPerRun,
            (Seconds(CLOCK_MONOTONIC) - wall) * 1e3 / kFramesPerRun};
}

static double Median(double* v, int n) {
    std::sort(v, v + n);
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Prints "min M, median D" of the n values in v (which it sorts).
static void PrintSpread(const char* what, double* v, int n, const char* unit) {
    const double median = Median(v, n);
    std::printf("  %-34s min %7.3f%s  median %7.3f%s\n", what, v[0], unit, median, unit);
}

// One count: every repetition runs the three kinds once, in an order that alternates so that
// none of them always comes first after the others.
static void Compare(int count, int repetitions) {
    settings = kDefaultSettings;
    settings.count = count;
    BuildScene();
    for (Frame f : {Frame::kDrawScene, Frame::kClearAndFinish, Frame::kByHand})
        Run(f); // Mesa compiles its shaders for the state of each kind's first frames
    static Cost scene[kMaxRepetitions], clear[kMaxRepetitions], byHand[kMaxRepetitions];
    for (int r = 0; r < repetitions; ++r) {
        if (r % 2) {
            byHand[r] = Run(Frame::kByHand);
            clear[r] = Run(Frame::kClearAndFinish);
            scene[r] = Run(Frame::kDrawScene);
        } else {
            scene[r] = Run(Frame::kDrawScene);
            clear[r] = Run(Frame::kClearAndFinish);
            byHand[r] = Run(Frame::kByHand);
        }
    }
    ReleaseScene();
    static double v[kMaxRepetitions];
    std::printf("count %d, %dx%d, %d repetitions of %d frames each:\n", count, kWidth, kHeight,
                repetitions, kFramesPerRun);
    struct Row {
        const char* what;
        const Cost* of;
        int ratio; // a ratio of DrawScene to this floor, else its own milliseconds
        int wall;
    } rows[] = {
        {"DrawScene / clear+finish, processor", clear, 1, 0},
        {"DrawScene / clear+finish, wall", clear, 1, 1},
        {"DrawScene / by hand, processor", byHand, 1, 0},
        {"DrawScene / by hand, wall", byHand, 1, 1},
        {"DrawScene, processor", scene, 0, 0},
        {"clear+finish, processor", clear, 0, 0},
        {"by hand, processor", byHand, 0, 0},
    };
    for (const Row& row : rows) {
        for (int r = 0; r < repetitions; ++r) {
            const double floor = row.wall ? row.of[r].wall : row.of[r].cpu;
            const double measured = row.wall ? scene[r].wall : scene[r].cpu;
            v[r] = row.ratio ? measured / floor : floor;
        }
        PrintSpread(row.what, v, repetitions, row.ratio ? "x" : " ms");
    }
}

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 15;
    if (argc > 2 || repetitions < 1 || repetitions > kMaxRepetitions) {
        std::fprintf(stderr, "usage: render_bench [REPETITIONS, 1 to %d]\n", kMaxRepetitions);
        return 2;
    }
    // The rasteriser's threads as veltrine would choose them for this size.
    ChooseRasterThreads(static_cast<long>(kWidth) * kHeight);
    if (!CreateOsmesaContext(kWidth, kHeight)) {
        std::fprintf(stderr, "render_bench: no off-screen OpenGL context\n");
        return 1;
    }
    std::printf("llvmpipe threads: %s\n", std::getenv(kRasterThreadsVariable));
    SetProjection(kWidth, kHeight);
    for (int count : {40, 300})
        Compare(count, repetitions);
    ReleaseOsmesaContext();
    return 0;
}
