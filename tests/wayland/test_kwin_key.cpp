// wayland-test-kwin-key: a key pressed and released through KDE's fake input protocol, for
// the tests on KWin, which offers neither wlroots' virtual devices nor input devices of its
// own when virtual. KWin offers fake input only to a program that it grants it to (the tests'
// KWin checks no rights). Its argument is the evdev key code.
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client-protocol.h"

static org_kde_kwin_fake_input* fakeInput = nullptr;

static void OnGlobal(void*, wl_registry* r, uint32_t name, const char* interface,
                     uint32_t version) {
    // keyboard_key came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4));
}

static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

static const wl_registry_listener kRegistryListener = {
    .global = OnGlobal,
    .global_remove = OnGlobalRemove,
};

int main(int argc, char** argv) {
    const long key = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (key <= 0) {
        std::fprintf(stderr, "usage: wayland-test-kwin-key EVDEV_KEY_CODE\n");
        return 2;
    }
    wl_display* d = wl_display_connect(nullptr);
    if (!d) {
        std::fprintf(stderr, "wayland-test-kwin-key: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(d);
    // A compositor that grants this program no fake input cannot be typed on: the tests skip.
    if (!fakeInput) {
        std::fprintf(stderr, "wayland-test-kwin-key: the compositor offers no fake input (v4)\n");
        return 77;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "veltrine tests", "the user's key");
    org_kde_kwin_fake_input_keyboard_key(fakeInput, static_cast<uint32_t>(key), 1);
    wl_display_roundtrip(d);
    // A key held for a moment, as typed.
    const timespec held = {0, 50000000};
    nanosleep(&held, nullptr);
    org_kde_kwin_fake_input_keyboard_key(fakeInput, static_cast<uint32_t>(key), 0);
    const int ok = wl_display_roundtrip(d) >= 0;
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(d);
    return ok ? 0 : 1;
}
