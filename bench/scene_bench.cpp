// Cost of one AdvanceScene, beside the trigonometry every frame cannot avoid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "scene/scene.h"

static void BM_AdvanceScene(benchmark::State& state) {
    settings.count = static_cast<int32_t>(state.range(0));
    BuildScene();
    for (auto _ : state) {
        AdvanceScene();
        benchmark::DoNotOptimize(scene.elements);
        benchmark::ClobberMemory();
    }
    ReleaseScene();
}
BENCHMARK(BM_AdvanceScene)->Arg(5)->Arg(40)->Arg(300);

// The floor: one double-precision cosine and sine per element from single-precision inputs,
// fed with the angles the scene itself produces over a run of frames, since the cost of the
// trigonometry depends on the size of its arguments.
static void BM_TrigBaseline(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    constexpr int kFrames = 256;
    settings.count = n;
    BuildScene();
    std::vector<float> angles(static_cast<size_t>(n) * kFrames), radii(angles.size());
    for (int f = 0; f < kFrames; ++f) {
        AdvanceScene();
        for (int32_t i = 0; i < n; ++i) {
            angles[f * n + i] = static_cast<float>(scene.angleValues[i] * (3.14159265 / 18000));
            radii[f * n + i] = static_cast<float>(scene.radiusValues[i] * 0.001);
        }
    }
    ReleaseScene();
    std::vector<float> out(2 * static_cast<size_t>(n));
    int frame = 0;
    for (auto _ : state) {
        const float* a = &angles[frame * n];
        const float* r = &radii[frame * n];
        for (int32_t i = 0; i < n; ++i) {
            out[2 * i] = static_cast<float>(std::cos(static_cast<double>(a[i])) * r[i]);
            out[2 * i + 1] = static_cast<float>(std::sin(static_cast<double>(a[i])) * r[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        frame = (frame + 1) % kFrames;
    }
}
BENCHMARK(BM_TrigBaseline)->Arg(5)->Arg(40)->Arg(300);

BENCHMARK_MAIN();
