// The surfaces that show the picture: an overlay layer surface over each whole output, or
// a fullscreen toplevel on each; their sizes and scales as the compositor gives them.
#include <wayland-client.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wayland/buffer_scale.h"
#include "wayland/layer_shell.h"
#include "wayland/wayland_client.h"
#include "xdg-shell-client-protocol.h"

// A toplevel whose compositor leaves its size open gets its output's, or the size of the X11
// program's own window.
constexpr int kFallbackWidth = 1280;
constexpr int kFallbackHeight = 720;

static WaylandSurface* SurfaceOf(void* data) {
    return static_cast<WaylandSurface*>(data);
}

// The size the compositor left open (zero) is the output's in logical pixels.
static void TakeSize(WaylandSurface* s, int width, int height) {
    const WaylandClient& c = waylandClient;
    const int slot = static_cast<int>(s - c.surfaces);
    const WaylandOutput* o = &c.outputs[slot];
    const int scale = o->output && o->scale > 0 ? o->scale : 1;
    if (width <= 0) width = o->output && o->modeWidth > 0 ? o->modeWidth / scale : kFallbackWidth;
    if (height <= 0)
        height = o->output && o->modeHeight > 0 ? o->modeHeight / scale : kFallbackHeight;
    s->logicalWidth = width;
    s->logicalHeight = height;
}

static void OnLayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial,
                             uint32_t width, uint32_t height) {
    WaylandSurface* s = SurfaceOf(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    TakeSize(s, static_cast<int>(width), static_cast<int>(height));
    s->configured = 1;
}

// The compositor took the surface away (its output is going): the slot is free again.
static void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
    ReleaseWaylandSurface(static_cast<int>(SurfaceOf(data) - waylandClient.surfaces));
}

static const zwlr_layer_surface_v1_listener kLayerListener = {
    .configure = OnLayerConfigure,
    .closed = OnLayerClosed,
};

static void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    SurfaceOf(data)->configured = 1;
}

static const xdg_surface_listener kXdgSurfaceListener = {
    .configure = OnXdgSurfaceConfigure,
};

static void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height,
                                wl_array*) {
    TakeSize(SurfaceOf(data), width, height);
}

static void OnToplevelClose(void*, xdg_toplevel*) {
    waylandClient.closed = 1;
}

// Bound at version 1: the events of later versions, which later protocol releases add to the
// listener, never come and stay null.
static constexpr xdg_toplevel_listener ToplevelListener() {
    xdg_toplevel_listener l{};
    l.configure = OnToplevelConfigure;
    l.close = OnToplevelClose;
    return l;
}
static const xdg_toplevel_listener kToplevelListener = ToplevelListener();

// The slot of `output` among the outputs, or -1.
static int OutputSlot(wl_output* output) {
    if (!output) return -1;
    for (int slot = 0; slot < kMaxWaylandOutputs; ++slot)
        if (waylandClient.outputs[slot].output == output) return slot;
    return -1;
}

// The toplevel follows the scale of the output it last entered.
static void OnSurfaceEnter(void* data, wl_surface*, wl_output* output) {
    WaylandSurface* s = SurfaceOf(data);
    const int slot = OutputSlot(output);
    if (slot < 0) return;
    s->outputScale = waylandClient.outputs[slot].scale;
    s->enteredOutputs |= 1u << slot;
    if (s == &waylandClient.surfaces[slot]) s->placed = 1;
}

static void OnSurfaceLeave(void* data, wl_surface*, wl_output* output) {
    const int slot = OutputSlot(output);
    if (slot >= 0) SurfaceOf(data)->enteredOutputs &= ~(1u << slot);
}

// The compositor is bound below version 6, so the preferred-scale events that later libwayland
// releases add to the listener never come and stay null.
static constexpr wl_surface_listener SurfaceListener() {
    wl_surface_listener l{};
    l.enter = OnSurfaceEnter;
    l.leave = OnSurfaceLeave;
    return l;
}
static const wl_surface_listener kSurfaceListener = SurfaceListener();

static void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    SurfaceOf(data)->preferredScale120 = static_cast<int>(scale);
}

static const wp_fractional_scale_v1_listener kFractionalListener = {
    .preferred_scale = OnPreferredScale,
};

int StartWaylandSurface(int slot) {
    WaylandClient& c = waylandClient;
    WaylandSurface* s = &c.surfaces[slot];
    *s = WaylandSurface{};
    s->outputScale = c.outputs[slot].output ? c.outputs[slot].scale : 1;
    s->surface = wl_compositor_create_surface(c.compositor);
    if (!s->surface) return 0;
    wl_surface_add_listener(s->surface, &kSurfaceListener, s);
    // Fractional scales need the viewport that maps the larger buffer onto the surface.
    if (c.fractionalManager && c.viewporter) {
        s->viewport = wp_viewporter_get_viewport(c.viewporter, s->surface);
        s->fractional =
            wp_fractional_scale_manager_v1_get_fractional_scale(c.fractionalManager, s->surface);
        if (s->fractional)
            wp_fractional_scale_v1_add_listener(s->fractional, &kFractionalListener, s);
    }
    if (c.layerShell) {
        s->layer =
            zwlr_layer_shell_v1_get_layer_surface(c.layerShell, s->surface, c.outputs[slot].output,
                                                  ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "veltrine");
        if (!s->layer) return 0;
        zwlr_layer_surface_v1_add_listener(s->layer, &kLayerListener, s);
        zwlr_layer_surface_v1_set_anchor(
            s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(s->layer, 0, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
        // Before version 4 the request took a boolean, whose true is the same value.
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            s->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    } else {
        s->xdgSurface = xdg_wm_base_get_xdg_surface(c.wmBase, s->surface);
        if (!s->xdgSurface) return 0;
        xdg_surface_add_listener(s->xdgSurface, &kXdgSurfaceListener, s);
        s->toplevel = xdg_surface_get_toplevel(s->xdgSurface);
        if (!s->toplevel) return 0;
        xdg_toplevel_add_listener(s->toplevel, &kToplevelListener, s);
        xdg_toplevel_set_title(s->toplevel, "veltrine");
        xdg_toplevel_set_app_id(s->toplevel, "veltrine");
        // Each on its own output: a compositor that is told no output puts every fullscreen
        // window on the same one (mutter does).
        xdg_toplevel_set_fullscreen(s->toplevel, c.outputs[slot].output);
    }
    // The first commit, without a buffer, asks for the first configure.
    wl_surface_commit(s->surface);
    return 1;
}

void ReleaseWaylandSurface(int slot) {
    WaylandSurface* s = &waylandClient.surfaces[slot];
    if (!s->surface) return;
    ReleaseEglWindow(&s->egl);
    if (s->frameCallback) wl_callback_destroy(s->frameCallback);
    if (s->layer) {
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(s->layer)) >=
            ZWLR_LAYER_SURFACE_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_surface_v1_destroy(s->layer);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(s->layer));
    }
    if (s->toplevel) xdg_toplevel_destroy(s->toplevel);
    if (s->xdgSurface) xdg_surface_destroy(s->xdgSurface);
    if (s->fractional) wp_fractional_scale_v1_destroy(s->fractional);
    if (s->viewport) wp_viewport_destroy(s->viewport);
    wl_surface_destroy(s->surface);
    *s = WaylandSurface{};
}

// mutter moves fullscreen windows to other monitors when monitors come and go, and a toplevel
// asked to go back to its own may then get that output's size while it stays where it was,
// leaving its own monitor empty. A new toplevel made fullscreen on its own output goes there,
// so a toplevel that lies on outputs but not on its own is made anew. Only one that was on
// its own output once: a compositor that puts fullscreen windows where it likes would
// otherwise see new ones without end.
void RestartMisplacedSurfaces() {
    WaylandClient& c = waylandClient;
    for (int slot = 0; slot < kMaxWaylandOutputs; ++slot) {
        const WaylandSurface& s = c.surfaces[slot];
        if (!s.toplevel || !s.placed || !s.enteredOutputs || (s.enteredOutputs & (1u << slot)))
            continue;
        ReleaseWaylandSurface(slot);
        StartWaylandSurface(slot);
    }
}

int FitWaylandSurface(WaylandSurface* s) {
    if (!s->surface || !s->configured || s->logicalWidth <= 0 || s->logicalHeight <= 0) return 0;
    const BufferSize b = ChooseBufferSize(s->logicalWidth, s->logicalHeight, s->preferredScale120,
                                          s->outputScale, s->viewport != nullptr);
    const int width = b.width, height = b.height, scale = b.fractional ? 0 : b.bufferScale;
    if (width != s->bufferWidth || height != s->bufferHeight || scale != s->appliedScale ||
        !s->egl.window) {
        // The scale and the viewport apply with the commit of the next frame's buffer.
        wl_surface_set_buffer_scale(s->surface, b.bufferScale);
        if (s->viewport) {
            if (b.fractional)
                wp_viewport_set_destination(s->viewport, s->logicalWidth, s->logicalHeight);
            else
                wp_viewport_set_destination(s->viewport, -1, -1);
        }
        if (s->drawn && (width != s->bufferWidth || height != s->bufferHeight))
            waylandClient.sizeChanged = 1;
        s->drawn = 0;
        s->bufferWidth = width;
        s->bufferHeight = height;
        s->appliedScale = scale;
    }
    return FitEglWindow(&s->egl, waylandClient.display, s->surface, width, height);
}
