// glx-draw-table: veltrine's frame as a minimal GLX program draws it, for comparison with
// veltrine: the scene of COUNT elements at the default settings, advanced and drawn by hand on
// the root window, FRAMES times, one every DELAY milliseconds. Before them it checks that its
// frame has the renderer's pixels, and fails if not.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "bench/glx_floor.h"
#include "bench/hand_drawn_frame.h"
#include "bench/picture_check.h"
#include "render/renderer.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 0;
    const long delay = argc > 2 ? std::atol(argv[2]) : 15;
    const long count = argc > 3 ? std::atol(argv[3]) : 0;
    if (argc != 4 || frames < 1 || delay < 0 || count < 1 || count > kMaxCount) {
        std::fprintf(stderr, "usage: glx-draw-table FRAMES DELAY-MS COUNT (1 to %d)\n",
                     static_cast<int>(kMaxCount));
        return 2;
    }
    RootContext c;
    if (!OpenRootContext("glx-draw-table", &c)) return 1;
    settings = kDefaultSettings;
    settings.count = static_cast<int32_t>(count);
    BuildScene();
    if (!scene.elements) {
        std::fprintf(stderr, "glx-draw-table: no memory for the scene\n");
        CloseRootContext(&c);
        return 1;
    }
    // The renderer's projection, which keeps the chain's size and place on a wide screen:
    // the floor must draw the picture that veltrine draws, or it measures another one.
    SetProjection(c.width, c.height);
    const PictureCheck check = CompareWithRenderer(c.width, c.height, GL_COLOR_BUFFER_BIT);
    if (check != PictureCheck::kSame) {
        std::fprintf(stderr, "glx-draw-table: %s\n", DescribePictureCheck(check));
        ReleaseScene();
        CloseRootContext(&c);
        return 1;
    }
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (long f = 0; f < frames; ++f) {
        AdvanceScene();
        DrawTableByHand(scene.elements, scene.count, GL_COLOR_BUFFER_BIT);
        glXSwapBuffers(c.display, c.root);
        WaitForFrame(&next, delay);
    }
    ReleaseScene();
    CloseRootContext(&c);
    return 0;
}
