// Preloaded into veltrine by its leak test: loses one block on the way into XOpenDisplay, a
// leak whose stack holds the program's frames and no system library's, which the leak
// checker must still report whatever it is told to leave to Mesa and the X libraries.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

typedef Display* (*OpenDisplayFn)(const char*);

extern "C" Display* XOpenDisplay(const char* name) {
    static const OpenDisplayFn real =
        reinterpret_cast<OpenDisplayFn>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    // Written through and then forgotten: nothing the optimiser may drop, and no pointer left.
    void* volatile lost = std::malloc(64);
    if (lost) std::memset(lost, 0x5a, 64);
    lost = nullptr;
    return real ? real(name) : nullptr;
}
