// glx-clear-swap: the least a GLX program does per frame, for comparison with veltrine:
// clear the root window's back buffer and swap, FRAMES times, DELAY milliseconds apart.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "bench/glx_root_context.h"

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
    const timespec pause = {delay / 1000, (delay % 1000) * 1000000L};
    for (long f = 0; f < frames; ++f) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        glXSwapBuffers(c.display, c.root);
        nanosleep(&pause, nullptr);
    }
    CloseRootContext(&c);
    return 0;
}
