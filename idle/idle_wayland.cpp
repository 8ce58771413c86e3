// Idle on Wayland: ext_idle_notifier_v1 (KWin, sway from 1.8, Hyprland), else KDE's older
// org_kde_kwin_idle (sway 1.7). Both count the compositor's idle inhibitors (a video that
// plays): while one is active, the session does not become idle.
#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "idle/idle_sources.h"

static void OnIdled(void*, ext_idle_notification_v1*) {
    idleSources.idle = 1;
    idleSources.becameIdle = 1;
}

static void OnResumed(void*, ext_idle_notification_v1*) {
    idleSources.idle = 0;
}

static const ext_idle_notification_v1_listener kNotificationListener = {
    .idled = OnIdled,
    .resumed = OnResumed,
};

static void OnKdeIdle(void*, org_kde_kwin_idle_timeout*) {
    idleSources.idle = 1;
    idleSources.becameIdle = 1;
}

static void OnKdeResumed(void*, org_kde_kwin_idle_timeout*) {
    idleSources.idle = 0;
}

static const org_kde_kwin_idle_timeout_listener kKdeTimeoutListener = {
    .idle = OnKdeIdle,
    .resumed = OnKdeResumed,
};

static void OnGlobal(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    IdleSources& s = idleSources;
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !s.notifier) {
        s.notifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(r, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !s.kdeIdle) {
        s.kdeIdle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(r, name, &org_kde_kwin_idle_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !s.seat) {
        // Idle is the first seat's, as the user's.
        s.seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
    }
}

static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

static const wl_registry_listener kRegistryListener = {
    .global = OnGlobal,
    .global_remove = OnGlobalRemove,
};

// Connects and binds; returns the source the compositor offers, kNone without one (the
// connection then stays for nothing and is released).
IdleSource OpenWaylandIdle(const char* waylandDisplay, long timeoutSeconds) {
    IdleSources& s = idleSources;
    s.display = wl_display_connect(waylandDisplay);
    if (!s.display) return IdleSource::kNone;
    s.registry = wl_display_get_registry(s.display);
    if (!s.registry) return IdleSource::kNone;
    wl_registry_add_listener(s.registry, &kRegistryListener, nullptr);
    if (wl_display_roundtrip(s.display) < 0 || !s.seat) return IdleSource::kNone;
    const uint32_t ms = static_cast<uint32_t>(timeoutSeconds * 1000);
    if (s.notifier) {
        s.notification = ext_idle_notifier_v1_get_idle_notification(s.notifier, ms, s.seat);
        if (!s.notification) return IdleSource::kNone;
        ext_idle_notification_v1_add_listener(s.notification, &kNotificationListener, nullptr);
        return IdleSource::kIdleNotify;
    }
    if (s.kdeIdle) {
        s.kdeTimeout = org_kde_kwin_idle_get_idle_timeout(s.kdeIdle, s.seat, ms);
        if (!s.kdeTimeout) return IdleSource::kNone;
        org_kde_kwin_idle_timeout_add_listener(s.kdeTimeout, &kKdeTimeoutListener, nullptr);
        return IdleSource::kKdeIdle;
    }
    return IdleSource::kNone;
}

void ReleaseWaylandIdle() {
    IdleSources& s = idleSources;
    if (s.notification) ext_idle_notification_v1_destroy(s.notification);
    if (s.notifier) ext_idle_notifier_v1_destroy(s.notifier);
    if (s.kdeTimeout) org_kde_kwin_idle_timeout_release(s.kdeTimeout);
    if (s.kdeIdle) org_kde_kwin_idle_destroy(s.kdeIdle);
    if (s.seat) wl_seat_destroy(s.seat);
    if (s.registry) wl_registry_destroy(s.registry);
    if (s.display) wl_display_disconnect(s.display);
    s.notification = nullptr;
    s.notifier = nullptr;
    s.kdeTimeout = nullptr;
    s.kdeIdle = nullptr;
    s.seat = nullptr;
    s.registry = nullptr;
    s.display = nullptr;
}

int IdleWaylandFd() {
    return idleSources.display ? wl_display_get_fd(idleSources.display) : -1;
}

void ReadWaylandIdle(int readable) {
    wl_display* d = idleSources.display;
    if (!d) return;
    if (readable && wl_display_dispatch(d) < 0) idleSources.lost = 1;
    if (wl_display_dispatch_pending(d) < 0) idleSources.lost = 1;
}

void FlushWaylandIdle() {
    if (idleSources.display) wl_display_flush(idleSources.display);
}
