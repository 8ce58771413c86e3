// veltrine's Wayland connection: the compositor's globals, its outputs, the seat, and one
// surface per output, an overlay (layer shell) or a fullscreen toplevel (xdg-shell), showing
// the picture.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "render/gl_limits.h"
#include "render/renderer.h"
#include "wayland/egl_window.h"
#include "wayland/pointer_jitter.h"

struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_keyboard;
struct wl_output;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

// As many outputs as the renderer draws monitors: one picture each.
constexpr int kMaxWaylandOutputs = kMaxMonitors;
static_assert(kMaxWaylandOutputs <= 32, "a surface keeps its outputs as bits of an unsigned");

// One wl_output of the compositor, as far as it is known.
struct WaylandOutput {
    wl_output* output; // null: the slot is free
    uint32_t name;     // the registry's name of the global, which its removal names
    int scale;         // the output's integer scale
    int modeWidth, modeHeight;
};

// One surface that shows the picture on the output of the same slot: an overlay with the
// layer shell, a fullscreen toplevel without it (in slot 0 while there is no output at all).
struct WaylandSurface {
    wl_surface* surface; // null: the slot is free
    zwlr_layer_surface_v1* layer;
    xdg_surface* xdgSurface;
    xdg_toplevel* toplevel;
    wp_viewport* viewport;
    wp_fractional_scale_v1* fractional;
    EglWindow egl;
    wl_callback* frameCallback; // the last frame's callback, until the compositor answers
    double frameSentAt;         // when that frame went out, monotonic seconds
    int configured;             // the compositor has given a size and it was acknowledged
    int logicalWidth, logicalHeight;
    int preferredScale120;   // from the fractional-scale protocol; 0 without it
    int outputScale;         // integer scale of the output the surface lies on
    unsigned enteredOutputs; // the slots of the outputs the surface lies on, one bit each
    int placed;              // it has lain on the output of its own slot
    int bufferWidth, bufferHeight;
    int appliedScale; // the buffer scale the surface was last given; 0 for the fractional way
    int drawn;        // has shown a frame at its present buffer size
    int fitsGl;       // its buffer size is within what OpenGL can draw
    int tooLarge;     // it was not, and the program said so
};

// The connection and everything the program holds on it. Module state: one per process.
struct WaylandClient {
    wl_display* display;
    char displayName[128]; // as messages name it
    wl_registry* registry;
    wl_compositor* compositor;
    zwlr_layer_shell_v1* layerShell;
    xdg_wm_base* wmBase;
    wp_viewporter* viewporter;
    wp_fractional_scale_manager_v1* fractionalManager;
    wl_seat* seat;
    uint32_t seatName;
    wl_pointer* pointer;
    wl_keyboard* keyboard;
    PointerJitter pointerJitter;
    WaylandOutput outputs[kMaxWaylandOutputs];
    WaylandSurface surfaces[kMaxWaylandOutputs];
    int surfacesStarted; // set-up done: outputs that come later get a surface at once
    int inputSeen;       // a key, a button or the pointer's moving ends the program
    int closed;          // the compositor closed the toplevel
    int sizeChanged;     // a surface that showed a frame now has another size
    GlLimits glLimits;   // read once the context is first current
    int glLimitsRead;
};

extern WaylandClient waylandClient;

// The display name that messages give: WAYLAND_DISPLAY, or the library's default.
const char* WaylandDisplayName(const char* waylandDisplay);
// Connects to the display that `name` (WAYLAND_DISPLAY, may be null) names, binds the
// globals, starts EGL on the connection and gives every output its surface, waiting until
// each has its first size. Returns non-zero on success, else a one-line message is in
// `error` and whatever was obtained has been released.
int OpenWaylandClient(const char* name, char* error, size_t errorSize);
// Releases the surfaces, EGL, the globals and the connection, in that order.
void ReleaseWaylandClient();

// Surfaces (wayland_surfaces.cpp).
// Gives the output in `slot` its overlay surface, or with no layer shell its fullscreen
// toplevel (in slot 0 with no output: wherever the compositor puts it). Returns non-zero
// on success.
int StartWaylandSurface(int slot);
// Releases the surface of `slot`, if it has one.
void ReleaseWaylandSurface(int slot);
// Makes anew each toplevel that the compositor put on its own output and then moved to
// others.
void RestartMisplacedSurfaces();
// Brings the surface's buffer size, scale and EGL window in line with what the compositor
// last said; returns non-zero when the EGL window can be drawn on.
int FitWaylandSurface(WaylandSurface* s);

// Input (wayland_input.cpp): follows the seat's capabilities, listening to its pointer and
// keyboard.
void ListenToSeat(wl_seat* seat);
void ReleaseSeatDevices();
