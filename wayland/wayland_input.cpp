// The seat's pointer and keyboard: a key, a button or the pointer's moving beyond the Windows
// saver's allowance ends the program, as input ends the Windows saver.
#include <unistd.h>
#include <wayland-client.h>

#include "wayland/wayland_client.h"

constexpr uint32_t kPointerReleaseVersion = WL_POINTER_RELEASE_SINCE_VERSION;
constexpr uint32_t kKeyboardReleaseVersion = WL_KEYBOARD_RELEASE_SINCE_VERSION;

static void OnPointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t x,
                           wl_fixed_t y) {
    // No cursor over the picture.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    StartPointerJitter(&waylandClient.pointerJitter, wl_fixed_to_double(x), wl_fixed_to_double(y));
}

static void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}

static void OnPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    if (PointerMovedFar(&waylandClient.pointerJitter, wl_fixed_to_double(x), wl_fixed_to_double(y)))
        waylandClient.inputSeen = 1;
}

static void OnPointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) waylandClient.inputSeen = 1;
}

static void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}

// Each libwayland release may add events to a listener; the ones not set here stay null, and
// the seat is bound at version 3, so the events of later versions never come.
static constexpr wl_pointer_listener PointerListener() {
    wl_pointer_listener l{};
    l.enter = OnPointerEnter;
    l.leave = OnPointerLeave;
    l.motion = OnPointerMotion;
    l.button = OnPointerButton;
    l.axis = OnPointerAxis;
    return l;
}
static const wl_pointer_listener kPointerListener = PointerListener();

// The keymap is not needed: any key ends the program. Its file is closed all the same.
static void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    close(fd);
}

// Keys held down as the picture gets the focus were pressed before it came.
static void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}

static void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

static void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) waylandClient.inputSeen = 1;
}

static void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}

// Set by name, so that events of later versions (repeat_info since 4) stay null.
static constexpr wl_keyboard_listener KeyboardListener() {
    wl_keyboard_listener l{};
    l.keymap = OnKeymap;
    l.enter = OnKeyboardEnter;
    l.leave = OnKeyboardLeave;
    l.key = OnKey;
    l.modifiers = OnModifiers;
    return l;
}
static const wl_keyboard_listener kKeyboardListener = KeyboardListener();

static void ReleasePointer() {
    WaylandClient& c = waylandClient;
    if (!c.pointer) return;
    if (wl_pointer_get_version(c.pointer) >= kPointerReleaseVersion)
        wl_pointer_release(c.pointer);
    else
        wl_pointer_destroy(c.pointer);
    c.pointer = nullptr;
    c.pointerJitter = PointerJitter{};
}

static void ReleaseKeyboard() {
    WaylandClient& c = waylandClient;
    if (!c.keyboard) return;
    if (wl_keyboard_get_version(c.keyboard) >= kKeyboardReleaseVersion)
        wl_keyboard_release(c.keyboard);
    else
        wl_keyboard_destroy(c.keyboard);
    c.keyboard = nullptr;
}

// Devices come and go with the seat's capabilities (a virtual keyboard, a mouse plugged in).
static void OnCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
    WaylandClient& c = waylandClient;
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !c.pointer) {
        c.pointer = wl_seat_get_pointer(seat);
        if (c.pointer) wl_pointer_add_listener(c.pointer, &kPointerListener, nullptr);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
        ReleasePointer();
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !c.keyboard) {
        c.keyboard = wl_seat_get_keyboard(seat);
        if (c.keyboard) wl_keyboard_add_listener(c.keyboard, &kKeyboardListener, nullptr);
    } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
        ReleaseKeyboard();
    }
}

static void OnSeatName(void*, wl_seat*, const char*) {}

static const wl_seat_listener kSeatListener = {
    .capabilities = OnCapabilities,
    .name = OnSeatName,
};

void ListenToSeat(wl_seat* seat) {
    wl_seat_add_listener(seat, &kSeatListener, nullptr);
}

void ReleaseSeatDevices() {
    ReleasePointer();
    ReleaseKeyboard();
}
