// The Wayland connection: the registry's globals, the outputs as they come and go, and the
// order of set-up and release.
#include "wayland/wayland_client.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wayland/layer_shell.h"
#include "veltrine/raster_threads.h"
#include "xdg-shell-client-protocol.h"

WaylandClient waylandClient = {};

const char* WaylandDisplayName(const char* waylandDisplay) {
    return waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0";
}

static void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                             const char*, const char*, int32_t) {}

static void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                         int32_t) {
    WaylandOutput* o = static_cast<WaylandOutput*>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    o->modeWidth = width;
    o->modeHeight = height;
}

static void OnOutputDone(void*, wl_output*) {}

// A surface on the output follows its scale when the compositor offers no fractional one.
static void OnOutputScale(void* data, wl_output*, int32_t factor) {
    WaylandOutput* o = static_cast<WaylandOutput*>(data);
    o->scale = factor > 0 ? factor : 1;
    WaylandClient& c = waylandClient;
    const int slot = static_cast<int>(o - c.outputs);
    if (c.layerShell && c.surfaces[slot].surface) c.surfaces[slot].outputScale = o->scale;
}

// Bound at version 2: the events of later versions, which later libwayland releases add to
// the listener, never come and stay null.
static constexpr wl_output_listener OutputListener() {
    wl_output_listener l{};
    l.geometry = OnOutputGeometry;
    l.mode = OnOutputMode;
    l.done = OnOutputDone;
    l.scale = OnOutputScale;
    return l;
}
static const wl_output_listener kOutputListener = OutputListener();

static void OnPing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}

static const xdg_wm_base_listener kWmBaseListener = {
    .ping = OnPing,
};

// Binds `interface` at no more than the version this program was written for.
template <typename T>
static T* Bind(wl_registry* r, uint32_t name, const wl_interface* interface, uint32_t offered,
               uint32_t wanted) {
    return static_cast<T*>(
        wl_registry_bind(r, name, interface, offered < wanted ? offered : wanted));
}

static void AddOutput(wl_registry* r, uint32_t name, uint32_t version) {
    WaylandClient& c = waylandClient;
    int slot = 0;
    while (slot < kMaxWaylandOutputs && c.outputs[slot].output)
        ++slot;
    // Outputs beyond the renderer's monitors stay without a picture, as on X11.
    if (slot == kMaxWaylandOutputs) return;
    WaylandOutput* o = &c.outputs[slot];
    *o = WaylandOutput{Bind<wl_output>(r, name, &wl_output_interface, version, 2), name, 1, 0, 0};
    if (!o->output) return;
    wl_output_add_listener(o->output, &kOutputListener, o);
    if (!c.surfacesStarted) return;
    // The toplevel made while the compositor had no output at all goes to the first one.
    if (c.surfaces[slot].toplevel)
        xdg_toplevel_set_fullscreen(c.surfaces[slot].toplevel, o->output);
    else
        StartWaylandSurface(slot);
}

static void OnGlobal(void*, wl_registry* r, uint32_t name, const char* interface,
                     uint32_t version) {
    WaylandClient& c = waylandClient;
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        c.compositor = Bind<wl_compositor>(r, name, &wl_compositor_interface, version, 4);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        c.layerShell =
            Bind<zwlr_layer_shell_v1>(r, name, &zwlr_layer_shell_v1_interface, version, 4);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        c.wmBase = Bind<xdg_wm_base>(r, name, &xdg_wm_base_interface, version, 1);
        if (c.wmBase) xdg_wm_base_add_listener(c.wmBase, &kWmBaseListener, nullptr);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        c.viewporter = Bind<wp_viewporter>(r, name, &wp_viewporter_interface, version, 1);
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        c.fractionalManager = Bind<wp_fractional_scale_manager_v1>(
            r, name, &wp_fractional_scale_manager_v1_interface, version, 1);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
        // One seat is the user's; more seats are rare enough to leave to the first.
        if (c.seat) return;
        // Version 3 brings every event of the pointer and keyboard that this program needs.
        c.seat = Bind<wl_seat>(r, name, &wl_seat_interface, version, 3);
        c.seatName = name;
        if (c.seat) ListenToSeat(c.seat);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        AddOutput(r, name, version);
    }
}

static void OnGlobalRemove(void*, wl_registry*, uint32_t name) {
    WaylandClient& c = waylandClient;
    for (int slot = 0; slot < kMaxWaylandOutputs; ++slot) {
        WaylandOutput* o = &c.outputs[slot];
        if (!o->output || o->name != name) continue;
        ReleaseWaylandSurface(slot);
        for (WaylandSurface& s : c.surfaces)
            s.enteredOutputs &= ~(1u << slot);
        if (wl_output_get_version(o->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(o->output);
        else
            wl_output_destroy(o->output);
        *o = WaylandOutput{};
    }
    if (c.seat && name == c.seatName) {
        ReleaseSeatDevices();
        wl_seat_destroy(c.seat);
        c.seat = nullptr;
    }
}

static const wl_registry_listener kRegistryListener = {
    .global = OnGlobal,
    .global_remove = OnGlobalRemove,
};

static int Fail(char* error, size_t size, const char* message) {
    std::snprintf(error, size, "veltrine: %s Wayland display '%s'", message,
                  waylandClient.displayName);
    ReleaseWaylandClient();
    return 0;
}

// The most pixels of any output, for the rasteriser's threads.
static long LargestOutput() {
    long largest = 0;
    for (const WaylandOutput& o : waylandClient.outputs) {
        const long pixels = static_cast<long>(o.modeWidth) * o.modeHeight;
        if (o.output && pixels > largest) largest = pixels;
    }
    return largest;
}

int OpenWaylandClient(const char* name, char* error, size_t errorSize) {
    WaylandClient& c = waylandClient;
    c = WaylandClient{};
    std::snprintf(c.displayName, sizeof c.displayName, "%s", WaylandDisplayName(name));
    c.display = wl_display_connect(nullptr);
    if (!c.display) return Fail(error, errorSize, "cannot open");
    c.registry = wl_display_get_registry(c.display);
    if (!c.registry) return Fail(error, errorSize, "no registry on");
    wl_registry_add_listener(c.registry, &kRegistryListener, nullptr);
    // The globals, then what the outputs say of themselves.
    if (wl_display_roundtrip(c.display) < 0 || wl_display_roundtrip(c.display) < 0)
        return Fail(error, errorSize, "lost the connection to");
    if (!c.compositor) return Fail(error, errorSize, "no compositor on");
    if (!c.layerShell && !c.wmBase)
        return Fail(error, errorSize, "no layer shell and no xdg-shell on");
    ChooseRasterThreads(LargestOutput());
    c.surfacesStarted = 1;
    const char* surfaceFailure =
        c.layerShell ? "cannot make a surface on" : "cannot make a fullscreen window on";
    int outputs = 0;
    for (int slot = 0; slot < kMaxWaylandOutputs; ++slot) {
        if (!c.outputs[slot].output) continue;
        if (!StartWaylandSurface(slot)) return Fail(error, errorSize, surfaceFailure);
        ++outputs;
    }
    // A fullscreen window needs no output to ask for: the compositor places it.
    if (!outputs && !c.layerShell && !StartWaylandSurface(0))
        return Fail(error, errorSize, surfaceFailure);
    // Each surface's first configure gives its size; OpenGL on the surfaces is tried here,
    // so that a system where EGL cannot draw on Wayland says so at once.
    if (wl_display_roundtrip(c.display) < 0)
        return Fail(error, errorSize, "lost the connection to");
    for (WaylandSurface& s : c.surfaces)
        if (s.surface && s.configured && !FitWaylandSurface(&s))
            return Fail(error, errorSize, "cannot draw with OpenGL (EGL) on");
    return 1;
}

void ReleaseWaylandClient() {
    WaylandClient& c = waylandClient;
    for (int slot = 0; slot < kMaxWaylandOutputs; ++slot)
        ReleaseWaylandSurface(slot);
    ReleaseSeatDevices();
    if (c.seat) wl_seat_destroy(c.seat);
    for (WaylandOutput& o : c.outputs)
        if (o.output) wl_output_destroy(o.output);
    if (c.fractionalManager) wp_fractional_scale_manager_v1_destroy(c.fractionalManager);
    if (c.viewporter) wp_viewporter_destroy(c.viewporter);
    if (c.wmBase) xdg_wm_base_destroy(c.wmBase);
    if (c.layerShell) zwlr_layer_shell_v1_destroy(c.layerShell);
    if (c.compositor) wl_compositor_destroy(c.compositor);
    if (c.registry) wl_registry_destroy(c.registry);
    if (c.display) wl_display_disconnect(c.display);
    c = WaylandClient{};
}
