// wayland-test-pointer: a virtual pointer on the compositor's seat (wlroots' virtual pointer
// protocol), for the tests of a compositor that has no input devices of its own. It runs the
// steps its arguments give, in order: `sleep=MS`, `move=DX,DY` (relative motion), `button`
// (the left button pressed and released). The device exists from the start, so that clients
// get the seat's pointer before the first step; it goes when the program ends.
#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void OnGlobal(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {
    .global = OnGlobal,
    .global_remove = OnGlobalRemove,
};

uint32_t Milliseconds() {
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

void Sleep(long ms) {
    timespec t = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    wl_display* d = wl_display_connect(nullptr);
    if (!d) {
        std::fprintf(stderr, "wayland-test-pointer: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(d);
    if (!seat || !manager) {
        std::fprintf(stderr,
                     "wayland-test-pointer: the compositor has no seat or no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(d);
    int code = 0;
    for (int i = 1; i < argc && code == 0; ++i) {
        long ms = 0;
        int dx = 0, dy = 0;
        char end = 0;
        if (std::sscanf(argv[i], "sleep=%ld%c", &ms, &end) == 1 && ms >= 0) {
            Sleep(ms);
        } else if (std::sscanf(argv[i], "move=%d,%d%c", &dx, &dy, &end) == 2) {
            zwlr_virtual_pointer_v1_motion(pointer, Milliseconds(), wl_fixed_from_int(dx),
                                           wl_fixed_from_int(dy));
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (std::strcmp(argv[i], "button") == 0) {
            const uint32_t states[] = {WL_POINTER_BUTTON_STATE_PRESSED,
                                       WL_POINTER_BUTTON_STATE_RELEASED};
            for (const uint32_t state : states) {
                zwlr_virtual_pointer_v1_button(pointer, Milliseconds(), BTN_LEFT, state);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else {
            std::fprintf(stderr, "wayland-test-pointer: not a step: '%s'\n", argv[i]);
            code = 2;
        }
        if (wl_display_roundtrip(d) < 0) code = 1;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(d);
    wl_display_disconnect(d);
    return code;
}
