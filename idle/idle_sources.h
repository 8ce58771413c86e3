// Where veltrine-idle learns that the session is idle: the compositor's idle protocols on
// Wayland, or GNOME's idle monitor on the session bus; and what the desktop says of its own
// inhibitors and lock screen there.
#pragma once

#include <cstddef>

struct sd_bus;
struct sd_bus_slot;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

enum class IdleSource { kNone, kIdleNotify, kKdeIdle, kMutter };

// What the sources have said; the events set the flags, the program's loop clears the edges.
struct IdleSources {
    IdleSource source;
    int idle;          // the session has been idle for the timeout, until the user is back
    int becameIdle;    // an edge: it has just become so
    int desktopLocked; // an edge: the desktop's own screen saver or lock screen came on
    int lost;          // the compositor or the session bus went away
    // Wayland
    wl_display* display;
    wl_registry* registry;
    wl_seat* seat;
    ext_idle_notifier_v1* notifier;
    ext_idle_notification_v1* notification;
    org_kde_kwin_idle* kdeIdle;
    org_kde_kwin_idle_timeout* kdeTimeout;
    // The session bus (sd-bus)
    sd_bus* bus;
    sd_bus_slot* watchFired;
    sd_bus_slot* gnomeActiveChanged;
    sd_bus_slot* freedesktopActiveChanged;
    unsigned idleWatch;   // mutter's idle watch, 0 without one
    unsigned activeWatch; // mutter's watch for the user's return, 0 while none is set
};

extern IdleSources idleSources;

// Finds the first idle source there is, in the order ext_idle_notifier_v1,
// org_kde_kwin_idle, org.gnome.Mutter.IdleMonitor, and sets it to `timeoutSeconds`; the
// session bus is kept where there is one, for the desktop's inhibitors and lock screen.
// Returns non-zero on success, else a one-line message is in `error` and everything is
// released.
int OpenIdleSources(const char* waylandDisplay, long timeoutSeconds, char* error, size_t errorSize);
void ReleaseIdleSources();

// The descriptors to wait on (-1 for none) and, for the bus, the events it waits for.
int IdleWaylandFd();
int IdleBusFd(short* events);
// Reads what arrived (on Wayland, when a wait found it readable) and what the bus queued
// while the program waited for an answer; sets `lost` when the connection that carries the
// idle source is gone.
void ReadIdleSources(int waylandReadable);
// Sends what is queued on both before a wait.
void FlushIdleSources();

// Whether the session's manager (org.gnome.SessionManager) has an inhibitor of idleness now;
// 0 where there is none or no such manager.
int IdleInhibited();
// Whether the desktop's own screen saver or lock screen is on now (org.gnome.ScreenSaver,
// org.freedesktop.ScreenSaver); 0 where none answers.
int DesktopScreenSaverActive();

// Each connection on its own (idle_wayland.cpp, idle_bus.cpp).
IdleSource OpenWaylandIdle(const char* waylandDisplay, long timeoutSeconds);
void ReleaseWaylandIdle();
void ReadWaylandIdle(int readable);
void FlushWaylandIdle();
int OpenSessionBus();
int OpenMutterIdle(long timeoutSeconds);
void ReleaseSessionBus();
void ReadSessionBus();
void FlushSessionBus();
