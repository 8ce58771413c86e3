// Cost of `veltrine-render --frame N` against the model's own cost of reaching frame N: the
// tool's processor time beyond that of --frame 1 (its context, its one drawn frame and its
// picture) over N-1 frames of AdvanceScene; prints the ratio, its minimum and median.
// Usage: frame_seek_bench [repetitions [frame]]
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "scene/scene.h"

extern char** environ;

static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Processor time of the model from its first build to frame `frame`, as the tool goes there
// with the default settings.
static double TimeModel(long frame) {
    settings = kDefaultSettings;
    signalEngine.randomState = 1;
    const double start = ThreadSeconds();
    BuildScene();
    for (long f = 1; f < frame; ++f) {
        AdvanceScene();
        AdvanceSpin();
        benchmark::DoNotOptimize(scene.elements);
        benchmark::ClobberMemory();
    }
    const double seconds = ThreadSeconds() - start;
    ReleaseScene();
    return seconds;
}

// Processor time of every thread of one run of the tool writing frame `frame` into `out`;
// negative when the run fails.
static double TimeTool(const char* out, long frame) {
    const std::string frameText = std::to_string(frame);
    const char* argv[] = {
        VELTRINE_RENDER_PATH, "--frame", frameText.c_str(), "--out", out, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return -1;
    int status = 0;
    rusage use{};
    if (wait4(child, &status, 0, &use) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 9;
    const long frame = argc > 2 ? std::atol(argv[2]) : 200000;
    if (repetitions < 1 || frame < 2) {
        std::fprintf(stderr,
                     "usage: frame_seek_bench [repetitions, at least 1 [frame, at least 2]]\n");
        return 2;
    }
    char out[] = "/tmp/frame-seek-XXXXXX";
    if (!mkdtemp(out)) {
        std::perror("frame_seek_bench: mkdtemp");
        return 1;
    }
    std::printf("veltrine-render --frame %ld beyond --frame 1, against %ld frames of the model\n"
                "(%d repetitions; processor time)\n\n",
                frame, frame - 1, repetitions);
    std::printf("%12s %12s %12s %10s %10s\n", "tool ms", "first ms", "model ms", "ratio min",
                "ratio med");
    std::vector<double> tools, firsts, models, ratios;
    int failed = 0;
    for (int r = 0; r < repetitions && !failed; ++r) {
        const double first = TimeTool(out, 1);
        const double tool = TimeTool(out, frame);
        const double model = TimeModel(frame);
        if (first < 0 || tool < 0) {
            std::fprintf(stderr, "frame_seek_bench: %s failed\n", VELTRINE_RENDER_PATH);
            failed = 1;
            break;
        }
        tools.push_back(1e3 * tool);
        firsts.push_back(1e3 * first);
        models.push_back(1e3 * model);
        // A clock too coarse for the model's run shows no ratio rather than a division by zero.
        if (model > 0) ratios.push_back((tool - first) / model);
    }
    for (const long written : {1L, frame}) {
        char path[64];
        std::snprintf(path, sizeof path, "%s/frame-%06ld.png", out, written);
        unlink(path);
    }
    rmdir(out);
    if (failed) return 1;
    if (ratios.empty()) {
        std::printf("the model's run took no measurable time; try a later frame\n");
        return 1;
    }
    std::printf("%12.1f %12.1f %12.1f %10.3f %10.3f\n", Median(tools), Median(firsts),
                Median(models), *std::min_element(ratios.begin(), ratios.end()), Median(ratios));
    return 0;
}
