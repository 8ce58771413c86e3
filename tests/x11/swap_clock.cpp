// Preloaded into veltrine by the frame pace test: writes the monotonic time of every finished
// buffer swap, in microseconds, one a line, to the file that VELTRINE_SWAP_LOG names, so that
// the time between frames is seen without the program's start and end.
#include <dlfcn.h>

#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

typedef void (*SwapBuffersFn)(Display*, GLXDrawable);

extern "C" void glXSwapBuffers(Display* d, GLXDrawable drawable) {
    static const SwapBuffersFn real =
        reinterpret_cast<SwapBuffersFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static std::FILE* log = nullptr;
    if (real) real(d, drawable);
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (!log) {
        const char* path = std::getenv("VELTRINE_SWAP_LOG");
        if (!path || !(log = std::fopen(path, "w"))) return;
    }
    std::fprintf(log, "%lld\n", static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000);
    std::fflush(log);
}
