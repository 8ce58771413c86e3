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

// The floor: one double-precision cosine and sine per element from single-precision inputs.
static void BM_TrigBaseline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> angles(n), out(2 * n);
    for (int i = 0; i < n; ++i) angles[i] = static_cast<float>(i * 13000 * (3.14159265 / 18000));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const double a = angles[i];
            out[2 * i] = static_cast<float>(std::cos(a) * 0.5);
            out[2 * i + 1] = static_cast<float>(std::sin(a) * 0.5);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        for (int i = 0; i < n; ++i) angles[i] += 1e-4f; // new inputs each round
    }
}
BENCHMARK(BM_TrigBaseline)->Arg(5)->Arg(40)->Arg(300);

BENCHMARK_MAIN();
