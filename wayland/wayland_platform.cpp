// veltrine's Wayland platform: the client's connection and surfaces, and its frame loop.
#include <cstdlib>

#include "scene/scene.h"
#include "veltrine/platform.h"
#include "wayland/wayland_client.h"
#include "wayland/wayland_frames.h"

static int OpenWayland(const FrontOptions&, char* error, size_t errorSize) {
    if (!OpenWaylandClient(std::getenv("WAYLAND_DISPLAY"), error, errorSize)) return 0;
    // Each surface's size sets its projection when it is drawn; the scene is built once here,
    // and again when a surface that showed a frame takes another size.
    BuildScene();
    return 1;
}

void ConnectWayland(Platform* p) {
    *p = {
        .open = OpenWayland,
        .runFrames = RunWaylandFrames,
        .release = ReleaseWaylandClient,
    };
}
