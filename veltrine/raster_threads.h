// How many threads Mesa's software rasteriser (llvmpipe) gets: its default of one per
// processor costs far more processor time than it saves at ordinary sizes.
#pragma once

// The name of the environment variable that llvmpipe reads its thread count from.
extern const char kRasterThreadsVariable[];

// Rasteriser threads for a target of `pixels` pixels on a machine with `processors`
// processors: 0 (the drawing thread rasterises alone) up to a 1920x1200 screen; above that as
// many as keep a frame of the largest scene within the default period, at most four and at
// most one for each processor. A single processor gains nothing from threads.
int RasterThreadsFor(long pixels, int processors);

// Sets the rasteriser's thread count for `pixels` unless the environment already names one.
// Must run before the GL library creates its first screen (the first GLX call that queries
// configurations), as llvmpipe reads the count only then.
void ChooseRasterThreads(long pixels);
