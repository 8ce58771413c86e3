// The rasteriser's thread count from the size of the picture, measured with llvmpipe on
// Xvfb at the default period of 15 ms: the drawing thread alone is the cheapest in processor
// time and holds the period up to 1920x1200 even at the largest count; above that, a frame of
// 300 elements needed about one thread per 1.25 million pixels (3 at 2560x1440), while every
// thread adds processor time of its own. Beyond four threads a frame hardly got shorter (the
// clear and the copy to the screen are bound by memory, not by the processors), so no more
// are taken.
#include "veltrine/raster_threads.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

const char kRasterThreadsVariable[] = "LP_NUM_THREADS";

static constexpr long kDrawingThreadPixels = 1920L * 1200L;
static constexpr long kPixelsPerThread = 1250000L;
static constexpr int kMostThreads = 4;

int RasterThreadsFor(long pixels, int processors) {
    if (pixels <= kDrawingThreadPixels || processors < 2) return 0;
    long threads = (pixels + kPixelsPerThread - 1) / kPixelsPerThread;
    if (threads > kMostThreads) threads = kMostThreads;
    return static_cast<int>(threads < processors ? threads : processors);
}

void ChooseRasterThreads(long pixels) {
    if (std::getenv(kRasterThreadsVariable)) return;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    char value[16];
    std::snprintf(value, sizeof value, "%d",
                  RasterThreadsFor(pixels, processors > 0 ? static_cast<int>(processors) : 1));
    setenv(kRasterThreadsVariable, value, 0);
}
