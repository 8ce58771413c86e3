// Cost of one full frame of DrawScene at the size of a common screen, beside the clear and
// finish that every frame pays whatever it draws.
#include <benchmark/benchmark.h>

#include "render/gl.h"
#include "render/osmesa_context.h"
#include "render/renderer.h"
#include "scene/scene.h"

static constexpr int kWidth = 1920;
static constexpr int kHeight = 1080;

// The floor: clearing the same buffer and waiting for the rasteriser, nothing drawn. Mesa
// rasterises on threads of its own, so only the wall clock tells the cost.
static void BM_ClearAndFinish(benchmark::State& state) {
    if (!CreateOsmesaContext(kWidth, kHeight)) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    SetProjection(kWidth, kHeight);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    ReleaseOsmesaContext();
}
BENCHMARK(BM_ClearAndFinish)->UseRealTime()->Unit(benchmark::kMillisecond);

// One frame with the default settings and `count` elements of a real scene.
static void BM_DrawScene(benchmark::State& state) {
    if (!CreateOsmesaContext(kWidth, kHeight)) {
        state.SkipWithError("no off-screen OpenGL context");
        return;
    }
    settings = kDefaultSettings;
    settings.count = static_cast<int32_t>(state.range(0));
    BuildScene();
    SetProjection(kWidth, kHeight);
    for (auto _ : state)
        DrawScene();
    ReleaseScene();
    ReleaseOsmesaContext();
}
BENCHMARK(BM_DrawScene)->Arg(40)->Arg(300)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
