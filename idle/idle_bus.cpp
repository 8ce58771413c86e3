// The session bus through sd-bus: GNOME's idle monitor (org.gnome.Mutter.IdleMonitor), where
// no Wayland idle protocol is offered; the session manager's inhibitors, which mutter's idle
// time does not count; and the desktop's own screen saver or lock screen coming on.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>

#include "idle/idle_sources.h"

static const char* const kMutterService = "org.gnome.Mutter.IdleMonitor";
static const char* const kMutterPath = "/org/gnome/Mutter/IdleMonitor/Core";
static const char* const kMutterInterface = "org.gnome.Mutter.IdleMonitor";
// org.gnome.SessionManager's inhibitor flag for idleness.
constexpr uint32_t kInhibitIdle = 8;

// Asks mutter to say when the user is back; the watch fires once.
static void WatchForUser() {
    IdleSources& s = idleSources;
    sd_bus_message* reply = nullptr;
    uint32_t id = 0;
    if (sd_bus_call_method(s.bus, kMutterService, kMutterPath, kMutterInterface,
                           "AddUserActiveWatch", nullptr, &reply, "") >= 0 &&
        sd_bus_message_read(reply, "u", &id) >= 0)
        s.activeWatch = id;
    else
        s.lost = 1;
    sd_bus_message_unref(reply);
}

static int OnWatchFired(sd_bus_message* m, void*, sd_bus_error*) {
    IdleSources& s = idleSources;
    uint32_t id = 0;
    if (sd_bus_message_read(m, "u", &id) < 0 || !id) return 0;
    if (id == s.idleWatch) {
        s.idle = 1;
        s.becameIdle = 1;
        if (!s.activeWatch) WatchForUser();
    } else if (id == s.activeWatch) {
        s.activeWatch = 0;
        s.idle = 0;
    }
    return 0;
}

static int OnActiveChanged(sd_bus_message* m, void*, sd_bus_error*) {
    int active = 0;
    if (sd_bus_message_read(m, "b", &active) >= 0 && active) idleSources.desktopLocked = 1;
    return 0;
}

int OpenSessionBus() {
    IdleSources& s = idleSources;
    if (sd_bus_open_user(&s.bus) < 0) {
        s.bus = nullptr;
        return 0;
    }
    // The desktop's own screen saver and lock screen, GNOME's and the freedesktop one of KDE.
    sd_bus_match_signal(s.bus, &s.gnomeActiveChanged, nullptr, nullptr, "org.gnome.ScreenSaver",
                        "ActiveChanged", OnActiveChanged, nullptr);
    sd_bus_match_signal(s.bus, &s.freedesktopActiveChanged, nullptr, nullptr,
                        "org.freedesktop.ScreenSaver", "ActiveChanged", OnActiveChanged, nullptr);
    return 1;
}

int OpenMutterIdle(long timeoutSeconds) {
    IdleSources& s = idleSources;
    if (!s.bus) return 0;
    if (sd_bus_match_signal(s.bus, &s.watchFired, kMutterService, kMutterPath, kMutterInterface,
                            "WatchFired", OnWatchFired, nullptr) < 0)
        return 0;
    sd_bus_message* reply = nullptr;
    uint32_t id = 0;
    const uint64_t ms = static_cast<uint64_t>(timeoutSeconds) * 1000;
    const int ok = sd_bus_call_method(s.bus, kMutterService, kMutterPath, kMutterInterface,
                                      "AddIdleWatch", nullptr, &reply, "t", ms) >= 0 &&
                   sd_bus_message_read(reply, "u", &id) >= 0 && id;
    sd_bus_message_unref(reply);
    s.idleWatch = ok ? id : 0;
    return ok;
}

void ReleaseSessionBus() {
    IdleSources& s = idleSources;
    if (s.bus && s.idleWatch)
        sd_bus_call_method(s.bus, kMutterService, kMutterPath, kMutterInterface, "RemoveWatch",
                           nullptr, nullptr, "u", s.idleWatch);
    if (s.watchFired) sd_bus_slot_unref(s.watchFired);
    if (s.gnomeActiveChanged) sd_bus_slot_unref(s.gnomeActiveChanged);
    if (s.freedesktopActiveChanged) sd_bus_slot_unref(s.freedesktopActiveChanged);
    if (s.bus) sd_bus_flush_close_unref(s.bus);
    s.watchFired = s.gnomeActiveChanged = s.freedesktopActiveChanged = nullptr;
    s.bus = nullptr;
    s.idleWatch = s.activeWatch = 0;
}

int IdleBusFd(short* events) {
    IdleSources& s = idleSources;
    if (!s.bus) return -1;
    const int e = sd_bus_get_events(s.bus);
    *events = static_cast<short>(e > 0 ? e : 0);
    return sd_bus_get_fd(s.bus);
}

void ReadSessionBus() {
    IdleSources& s = idleSources;
    if (!s.bus) return;
    int r;
    while ((r = sd_bus_process(s.bus, nullptr)) > 0) {
    }
    // Only the bus that carries the idle source is needed; without it the rest is left out.
    if (r < 0) {
        if (s.source == IdleSource::kMutter) s.lost = 1;
        ReleaseSessionBus();
    }
}

void FlushSessionBus() {
    if (idleSources.bus) sd_bus_flush(idleSources.bus);
}

// A boolean that a method without arguments returns; 0 when it cannot be had.
static int AskBoolean(const char* service, const char* path, const char* interface,
                      const char* method, const char* types, uint32_t argument) {
    sd_bus* bus = idleSources.bus;
    if (!bus) return 0;
    sd_bus_message* reply = nullptr;
    int answer = 0;
    const int r =
        types ? sd_bus_call_method(bus, service, path, interface, method, nullptr, &reply, types,
                                   argument)
              : sd_bus_call_method(bus, service, path, interface, method, nullptr, &reply, "");
    if (r < 0 || sd_bus_message_read(reply, "b", &answer) < 0) answer = 0;
    sd_bus_message_unref(reply);
    return answer;
}

int IdleInhibited() {
    return AskBoolean("org.gnome.SessionManager", "/org/gnome/SessionManager",
                      "org.gnome.SessionManager", "IsInhibited", "u", kInhibitIdle);
}

int DesktopScreenSaverActive() {
    return AskBoolean("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver",
                      "GetActive", nullptr, 0) ||
           AskBoolean("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                      "org.freedesktop.ScreenSaver", "GetActive", nullptr, 0);
}
