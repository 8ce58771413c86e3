// glx-clear-swap: the least a GLX program does per frame, for comparison with veltrine:
// clear the root window's back buffer and swap, FRAMES times, one every DELAY milliseconds.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "bench/glx_floor.h"

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 0;
    const long delay = argc > 2 ? std::atol(argv[2]) : 15;
    if (argc != 3 || frames < 1 || delay < 0) {
        std::fprintf(stderr, "usage: glx-clear-swap FRAMES DELAY-MS\n");
        return 2;
    }
    RootContext c;
    if (!OpenRootContext("glx-clear-swap", &c)) return 1;
    glViewport(0, 0, c.width, c.height);
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long f = 0; f < frames; ++f) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        glXSwapBuffers(c.display, c.root);
        WaitForFrame(&next, delay);
    }
    CloseRootContext(&c);
    return 0;
}
