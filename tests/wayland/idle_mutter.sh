#!/usr/bin/env bash
# veltrine-idle on GNOME's mutter (headless, two virtual monitors), which offers no Wayland
# idle protocol: without the session bus it says that there is no idle source and ends with
# exit code 1; with it, through org.gnome.Mutter.IdleMonitor, veltrine comes up on both
# monitors after the idle time, a key ends it, and it comes again. While the session
# manager (a stand-in here, as GNOME Shell is) has an inhibitor of idleness, no saver comes;
# once it has none, the saver comes; when GNOME Shell's screen saver and lock screen comes
# on, the saver ends. The program is $VELTRINE_IDLE.
set -euo pipefail
# shellcheck source=idle-lib.sh
source "$(dirname "$0")/idle-lib.sh"
wayland_test "$@" "${mutter_tools[@]}"
idle_test
start_mutter 1280x720 1024x768

code=0
env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY="$runtime/wayland-m" \
  "$idle" --timeout 1 2>"$work/stderr" || code=$?
message=$(grep '^veltrine-idle:' "$work/stderr" || true)
echo "no session bus: exit code $code, \"$message\""
[ "$code" = 1 ] || fail "no session bus: exit code $code"
[ "$message" = "veltrine-idle: no idle source: Wayland display '$runtime/wayland-m' offers neither ext_idle_notifier_v1 nor org_kde_kwin_idle, and the session bus has no org.gnome.Mutter.IdleMonitor" ] ||
  fail "no session bus: message \"$message\""

# start_idle IDLE_ARGS...: veltrine-idle in the session, as the compositor's user; sets idler
# to the pid of veltrine-idle itself and runner to that of the command that started it.
start_idle() {
  "${as_user[@]}" env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" XDG_RUNTIME_DIR="$runtime" \
    WAYLAND_DISPLAY=wayland-m PATH="$PATH" "$idle" "$@" 2>"$runtime/idle.stderr" &
  runner=$!
  track "$runner"
  idler=$runner
  [ -z "$sway_user" ] || { sleep 0.5; idler=$(descendant_named "$runner" veltrine-idle); }
  ln -sf "$runtime/idle.stderr" "$work/idle.stderr"
}

start_idle --timeout 2 -- -delay 20000
# shellcheck disable=SC2317,SC2329 # run by idle_cycle
# A key once the saver shows, where the keyboard's focus is.
press_key() {
  wait_lit_monitor Meta-1 || fail "the saver drew nothing"
  mutter_do key 30 >/dev/null
}
idle_cycle "$idler" press_key
for monitor in Meta-0 Meta-1; do
  wait_lit_monitor "$monitor" || fail "the saver came again without a picture on $monitor"
done
kill -TERM "$idler"
wait_exit "$runner" 10
[ -n "$saver" ] && alive "$saver" && fail "the saver outlived veltrine-idle"

# An inhibitor (a video playing) holds the saver off while it lasts; the session manager is
# asked again every few seconds.
inhibitor=$runtime/inhibited locked=$runtime/locked
touch "$inhibitor"
"${as_user[@]}" env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
  /usr/bin/python3 "$(reachable "$(dirname "$0")/fake-gnome-session.py")" "$inhibitor" "$locked" >"$work/session.out" &
track "$!"
for _ in $(seq 100); do grep -qx ok "$work/session.out" && break; sleep 0.1; done
grep -qx ok "$work/session.out" || { fail "the stand-in GNOME session did not start"; finish; }
start_idle --timeout 1
sleep 4
[ -z "$(descendant_named "$idler" veltrine)" ] || fail "inhibited: a saver came"
rm "$inhibitor"
saver=$(wait_saver "$idler") || fail "no saver came once the inhibitor had gone"
echo "inhibitor: no saver while it lasted, one once it had gone"

# GNOME Shell's lock screen comes on: the saver goes, so that the unlock shows the desktop.
touch "$locked"
saver_ends_under_lock GNOME
alive "$idler" || fail "veltrine-idle ended; $(cat "$work/idle.stderr")"
finish
