#!/usr/bin/env bash
# veltrine-idle on KDE's KWin (virtual backend, two outputs), through ext_idle_notifier_v1:
# veltrine comes up after the idle time, a key ends it, and it comes again. When KWin's own
# lock screen comes on (org.freedesktop.ScreenSaver.Lock), the saver ends, so that whoever
# unlocks finds the desktop, not the saver. The program is $VELTRINE_IDLE.
set -euo pipefail
# shellcheck source=idle-lib.sh
source "$(dirname "$0")/idle-lib.sh"
wayland_test "$@" kwin_wayland dbus-run-session gdbus
idle_test
key=$(reachable "${VELTRINE_KWIN_KEY:?VELTRINE_KWIN_KEY names the test program that types on KWin}")

# KWin's program carries a file capability that a container may not grant: a copy runs.
kwin=$(reachable /usr/bin/kwin_wayland)
cat >"$runtime/session.sh" <<SESSION
#!/bin/bash
echo "\$DBUS_SESSION_BUS_ADDRESS" >"\$XDG_RUNTIME_DIR/bus-address"
exec "$kwin" --virtual --width 1280 --height 720 --output-count 2 --socket wayland-k
SESSION
chmod a+rx "$runtime/session.sh"
as_user=()
[ -z "$sway_user" ] || as_user=(runuser -u "$sway_user" --)
# The test's KWin checks no client's rights, so that the test's typist gets KDE's fake input:
# the grant through a desktop file held on KWin 5.27 and 6.7, not on Debian 13's 6.3.
# veltrine asks for nothing that KWin restricts (it ran there with the checks on).
"${as_user[@]}" env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin \
  KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
  dbus-run-session -- "$runtime/session.sh" >"$runtime/kwin.log" 2>&1 &
track "$!"
for _ in $(seq 300); do [ -S "$runtime/wayland-k" ] && [ -s "$runtime/bus-address" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-k" ] || { tail -20 "$runtime/kwin.log"; echo "FAIL: KWin did not start"; exit 1; }
bus=$(cat "$runtime/bus-address")

# in_session COMMAND...: as the compositor's user, in its session.
in_session() {
  "${as_user[@]}" env HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-k \
    DBUS_SESSION_BUS_ADDRESS="$bus" PATH="$PATH" "$@"
}

# shellcheck disable=SC2317,SC2329 # run by idle_cycle
# A key once the saver has the keyboard (evdev key 30 is A); no screenshot tells here when it
# shows.
press_key() {
  sleep 1
  in_session "$key" 30
}

# Whether KWin lets the test type at all: Shift, which nothing here takes for input.
probe=0
in_session "$key" 42 2>"$work/probe.stderr" || probe=$?
if [ "$probe" -eq 77 ]; then
  echo "KWin grants the test no fake input to type with ($(kwin_wayland --version 2>/dev/null)): skipped"
  exit 77
fi
[ "$probe" -eq 0 ] || { fail "the test's key: $(cat "$work/probe.stderr")"; finish; }

in_session "$idle" --timeout 2 -- -delay 20000 2>"$work/idle.stderr" &
runner=$!
track "$runner"
idler=$runner
[ -z "$sway_user" ] || { sleep 0.5; idler=$(descendant_named "$runner" veltrine-idle); }
idle_cycle "$idler" press_key

# KWin's lock screen comes on while the saver is up: the saver goes.
if [ -n "$saver" ]; then
  in_session gdbus call --session --dest org.freedesktop.ScreenSaver --object-path /ScreenSaver \
    --method org.freedesktop.ScreenSaver.Lock >/dev/null || fail "KWin did not lock"
  saver_ends_under_lock KWin
fi
alive "$idler" || fail "veltrine-idle ended; $(cat "$work/idle.stderr")"
finish
