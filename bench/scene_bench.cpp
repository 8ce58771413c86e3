// Cost of one AdvanceScene against its floor, one cosine and sine per element on the angles
// the scene itself produces; prints the ratio, its minimum and median over repetitions.
// Usage: scene_bench [repetitions]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "scene/scene.h"

// Every repetition runs the same frames: a fresh first build and the frames after it, long
// enough for the phases to change and for the angles to spread over their whole range.
constexpr int kFrames = 256;
// Frames of elements per timed run, so that the small counts are timed over as long a
// stretch as the large ones.
constexpr int kElementFramesPerRun = 300 * kFrames * 4;

// Processor time of this thread: the machine is shared, and another process's turn on the
// core is no cost of the scene.
static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

static void BuildFirstScene(int32_t count) {
    settings.count = count;
    signalEngine.randomState = 1;
    BuildScene();
}

// The angles and radii of the frames that the measured case draws, as the floor takes them:
// single precision, before the trigonometry.
struct FloorInput {
    std::vector<float> angles, radii;
    std::vector<float> out;
};

static FloorInput RecordFloorInput(int32_t count) {
    FloorInput in;
    in.angles.resize(static_cast<size_t>(count) * kFrames);
    in.radii.resize(in.angles.size());
    in.out.resize(2 * static_cast<size_t>(count));
    BuildFirstScene(count);
    for (int f = 0; f < kFrames; ++f) {
        AdvanceScene();
        for (int32_t i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(f) * count + i;
            in.angles[k] = static_cast<float>(scene.angleValues[i] * (3.14159265 / 18000));
            in.radii[k] = static_cast<float>(scene.radiusValues[i] * 0.001);
        }
    }
    ReleaseScene();
    return in;
}

// Seconds for `passes` runs of kFrames frames of AdvanceScene; the builds are not timed.
static double TimeScene(int32_t count, int passes) {
    double seconds = 0;
    for (int p = 0; p < passes; ++p) {
        BuildFirstScene(count);
        const double start = ThreadSeconds();
        for (int f = 0; f < kFrames; ++f) {
            AdvanceScene();
            benchmark::DoNotOptimize(scene.elements);
            benchmark::ClobberMemory();
        }
        seconds += ThreadSeconds() - start;
    }
    ReleaseScene();
    return seconds;
}

static double TimeFloor(FloorInput& in, int32_t count, int passes) {
    const double start = ThreadSeconds();
    for (int p = 0; p < passes; ++p) {
        for (int f = 0; f < kFrames; ++f) {
            const float* a = &in.angles[static_cast<size_t>(f) * count];
            const float* r = &in.radii[static_cast<size_t>(f) * count];
            float* out = in.out.data();
            for (int32_t i = 0; i < count; ++i) {
                // Read once: a store to out could otherwise change a[i] for the compiler,
                // and the cosine and sine would no longer share one sincos.
                const double angle = a[i];
                const float radius = r[i];
                out[2 * i] = static_cast<float>(std::cos(angle) * radius);
                out[2 * i + 1] = static_cast<float>(std::sin(angle) * radius);
            }
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    }
    return ThreadSeconds() - start;
}

static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 31;
    if (repetitions < 1) {
        std::fprintf(stderr, "usage: scene_bench [repetitions, at least 1]\n");
        return 2;
    }
    std::printf("AdvanceScene against one cosine and sine per element on the scene's own angles\n"
                "(%d repetitions, each timing both in turn; processor time per frame)\n\n",
                repetitions);
    std::printf("%6s %12s %12s %10s %10s\n", "count", "scene ns", "floor ns", "ratio min",
                "ratio med");
    for (int32_t count : {5, 40, 300}) {
        const int passes = std::max(1, kElementFramesPerRun / (count * kFrames));
        FloorInput in = RecordFloorInput(count);
        TimeScene(count, 1); // warms the caches and the branch predictors for both
        TimeFloor(in, count, 1);
        std::vector<double> sceneTimes, floorTimes, ratios;
        for (int r = 0; r < repetitions; ++r) {
            // Alternating which runs first cancels a drift of the clock speed within a pair.
            double s, f;
            if (r % 2 == 0) {
                s = TimeScene(count, passes);
                f = TimeFloor(in, count, passes);
            } else {
                f = TimeFloor(in, count, passes);
                s = TimeScene(count, passes);
            }
            const double frames = static_cast<double>(passes) * kFrames;
            sceneTimes.push_back(1e9 * s / frames);
            floorTimes.push_back(1e9 * f / frames);
            ratios.push_back(s / f);
        }
        std::printf("%6d %12.0f %12.0f %10.3f %10.3f\n", count, Median(sceneTimes),
                    Median(floorTimes), *std::min_element(ratios.begin(), ratios.end()),
                    Median(ratios));
    }
    return 0;
}
