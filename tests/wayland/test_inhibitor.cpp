// wayland-test-inhibitor: a small window that holds an idle inhibitor, as a video player
// does while it plays, for the tests of veltrine-idle; it runs until it is ended.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

// Collects the compositor's globals in one registry round trip, takes a toplevel window through
// the xdg-shell handshake, then commits a buffer to a surface that carries an idle inhibitor and
// dispatches events until the connection fails. The callbacks hand their results to main through
// the file-level pointers and the configured flag. The order is fixed by the protocol: a commit
// without a buffer asks for a configure event, and that event must be acknowledged before the
// first buffer is attached.
constexpr int kSide = 64;

static wl_compositor* compositor = nullptr;
static wl_shm* shm = nullptr;
static xdg_wm_base* wmBase = nullptr;
static zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;

static void OnGlobal(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor =
            static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(r, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}

static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

static const wl_registry_listener kRegistryListener = {
    .global = OnGlobal,
    .global_remove = OnGlobalRemove,
};

// A client that leaves pings unanswered may be treated as hung, so the dispatch loops in main also
// keep the window responsive.
static void OnPing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}

static const xdg_wm_base_listener kWmBaseListener = {
    .ping = OnPing,
};

// Set by the first configure event and not cleared again; main's first dispatch loop waits for it.
static int configured = 0;

static void OnConfigure(void*, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    configured = 1;
}

static const xdg_surface_listener kXdgSurfaceListener = {
    .configure = OnConfigure,
};

// A grey square in shared memory.
static wl_buffer* MakeBuffer() {
    // XRGB8888 takes four bytes a pixel, so 64 pixels give a stride of 256 bytes and 64 rows a
    // size of 16384.
    const int stride = kSide * 4, size = stride * kSide;
    const int fd = memfd_create("wayland-test-inhibitor", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    // A new memfd has length zero, and writing to a mapping beyond its end would raise SIGBUS, so
    // it is sized first. A failed ftruncate takes the same exit as a failed mmap.
    void* pixels = ftruncate(fd, size) == 0
                       ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    std::memset(pixels, 0x80, size);
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    // libwayland duplicated the descriptor when it queued the request, so this copy can go.
    close(fd);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, kSide, kSide, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive after the pool object is destroyed.
    wl_shm_pool_destroy(pool);
    return buffer;
}

int main() {
    wl_display* d = wl_display_connect(nullptr);
    if (!d) {
        std::fprintf(stderr, "wayland-test-inhibitor: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(d);
    if (!compositor || !shm || !wmBase || !inhibitManager) {
        std::fprintf(stderr, "wayland-test-inhibitor: the compositor lacks a global it needs\n");
        return 1;
    }
    xdg_wm_base_add_listener(wmBase, &kWmBaseListener, nullptr);
    wl_surface* surface = wl_compositor_create_surface(compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &kXdgSurfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_set_title(toplevel, "inhibitor");
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(d) >= 0) {
    }
    wl_buffer* buffer = MakeBuffer();
    if (!buffer) {
        std::perror("wayland-test-inhibitor: shared memory");
        return 1;
    }
    zwp_idle_inhibit_manager_v1_create_inhibitor(inhibitManager, surface);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_commit(surface);
    std::printf("inhibiting\n");
    // Stdout into a pipe is fully buffered, so without the flush a waiting test would not see the
    // line while the loop below runs.
    std::fflush(stdout);
    while (wl_display_dispatch(d) >= 0) {
    }
    return 0;
}
