// The choice among the idle sources, and the two connections read and flushed together.
#include "idle/idle_sources.h"

#include <cstdio>

IdleSources idleSources = {};

int OpenIdleSources(const char* waylandDisplay, long timeoutSeconds, char* error,
                    size_t errorSize) {
    IdleSources& s = idleSources;
    s = IdleSources{};
    s.source = OpenWaylandIdle(waylandDisplay, timeoutSeconds);
    const int wayland = s.display != nullptr;
    if (s.source == IdleSource::kNone) ReleaseWaylandIdle();
    OpenSessionBus();
    if (s.source == IdleSource::kNone && OpenMutterIdle(timeoutSeconds))
        s.source = IdleSource::kMutter;
    if (s.source != IdleSource::kNone) return 1;
    const char* name = waylandDisplay && *waylandDisplay ? waylandDisplay : "wayland-0";
    if (wayland)
        std::snprintf(error, errorSize,
                      "veltrine-idle: no idle source: Wayland display '%s' offers neither "
                      "ext_idle_notifier_v1 nor org_kde_kwin_idle, and the session bus has no "
                      "org.gnome.Mutter.IdleMonitor",
                      name);
    else
        std::snprintf(error, errorSize,
                      "veltrine-idle: no idle source: cannot open Wayland display '%s', and the "
                      "session bus has no org.gnome.Mutter.IdleMonitor",
                      name);
    ReleaseIdleSources();
    return 0;
}

void ReleaseIdleSources() {
    ReleaseSessionBus();
    ReleaseWaylandIdle();
    idleSources = IdleSources{};
}

void ReadIdleSources(int waylandReadable) {
    ReadWaylandIdle(waylandReadable);
    ReadSessionBus();
}

void FlushIdleSources() {
    FlushWaylandIdle();
    FlushSessionBus();
}
