// Preloaded into veltrine by its tests: from the third frame on, every swap is followed by a
// request on the drawn window that the server refuses, so that the window can no longer be
// used as the program asks while it draws.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <GL/glx.h>

typedef void (*SwapBuffersFn)(Display*, GLXDrawable);

extern "C" void glXSwapBuffers(Display* d, GLXDrawable drawable) {
    static const SwapBuffersFn real =
        reinterpret_cast<SwapBuffersFn>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static int swaps = 0;
    if (real) real(d, drawable);
    if (++swaps < 3) return;
    // A sibling without a stacking mode is a Match error on the window itself.
    XWindowChanges changes = {};
    changes.sibling = DefaultRootWindow(d);
    XConfigureWindow(d, drawable, CWSibling, &changes);
}
