// The --fps overlay: frames per second and processor time per frame, drawn with OpenGL 1.1
// bitmaps in the lower-left corner after the scene.
#pragma once

// Counters of the current one-second window and the two lines they last produced.
struct FpsOverlay {
    double windowStart; // seconds, monotonic clock
    double cpuStart;    // seconds of processor time of the process
    long frames;
    char rate[32];
    char cost[32];
};

extern FpsOverlay fpsOverlay;

// Prepares the font and starts the first window at the given clock readings.
void StartFpsOverlay(double now, double cpuNow);
// Counts one drawn frame; renews the two lines once a second has passed.
void CountFpsFrame(double now, double cpuNow);
// Draws the two lines over the frame in a client area of width x height pixels, keeping
// the renderer's matrices and matrix mode as they were.
void DrawFpsOverlay(int width, int height);
