// The rasteriser's thread count from the size of the picture, measured on llvmpipe: the
// drawing thread alone is cheapest in processor time as long as it keeps the frame period.
#include "x11/raster_threads.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

const char kRasterThreadsVariable[] = "LP_NUM_THREADS";

// Pixels per rasteriser thread above which one more thread is needed to hold the period.
static constexpr long kPixelsPerThread = 2560L * 1440L;

int RasterThreadsFor(long pixels, int processors) {
    if (pixels <= kPixelsPerThread) return 0;
    const long wanted = (pixels + kPixelsPerThread - 1) / kPixelsPerThread;
    if (processors < 2) return 0;
    return static_cast<int>(wanted < processors ? wanted : processors);
}

void ChooseRasterThreads(long pixels) {
    if (std::getenv(kRasterThreadsVariable)) return;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    char value[16];
    std::snprintf(value, sizeof value, "%d",
                  RasterThreadsFor(pixels, processors > 0 ? static_cast<int>(processors) : 1));
    setenv(kRasterThreadsVariable, value, 0);
}
