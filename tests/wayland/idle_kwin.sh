#!/usr/bin/env bash
# veltrine-idle on KDE's KWin (virtual backend, two outputs), through ext_idle_notifier_v1:
# veltrine comes up after the idle time, a key ends it, and it comes again. When KWin's own
# lock screen comes on (org.freedesktop.ScreenSaver.Lock), the saver ends, so that whoever
# unlocks finds the desktop, not the saver. The program is $VELTRINE_IDLE.
set -euo pipefail
# shellcheck source=idle-lib.sh
source "$(dirname "$0")/idle-lib.sh"
# KWin 5 reads KDE Frameworks 5's service cache, KWin 6 (Debian 13) that of Frameworks 6.
sycoca=kbuildsycoca5
command -v kbuildsycoca6 >/dev/null && sycoca=kbuildsycoca6
wayland_test "$@" kwin_wayland dbus-run-session "$sycoca" gdbus
idle_test
key=$(reachable "${VELTRINE_KWIN_KEY:?VELTRINE_KWIN_KEY names the test program that types on KWin}")

# KWin's program carries a file capability that a container may not grant: a copy runs.
kwin=$(reachable /usr/bin/kwin_wayland)
# KWin takes fake input only from a program that a desktop file of the user grants it to.
mkdir -p "$runtime/.local/share/applications"
printf '[Desktop Entry]\nType=Application\nName=veltrine test key\nExec=%s\nNoDisplay=true\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n' \
  "$key" >"$runtime/.local/share/applications/veltrine-test-kwin-key.desktop"
cat >"$runtime/session.sh" <<SESSION
#!/bin/bash
echo "\$DBUS_SESSION_BUS_ADDRESS" >"\$XDG_RUNTIME_DIR/bus-address"
$sycoca --noincremental >"\$XDG_RUNTIME_DIR/sycoca.log" 2>&1
exec "$kwin" --virtual --width 1280 --height 720 --output-count 2 --socket wayland-k
SESSION
chmod a+rx "$runtime/session.sh"
as_user=()
if [ -n "$sway_user" ]; then
  chown -R "$sway_user" "$runtime/.local"
  as_user=(runuser -u "$sway_user" --)
fi
"${as_user[@]}" env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin \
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
# A key once the saver is up and has the keyboard (evdev key 30 is A).
press_key() {
  sleep 1
  in_session "$key" 30
}

# Whether KWin lets the test type at all (KWin 6 has not granted it the fake input that
# KWin 5 grants through the desktop file): Shift, which nothing here takes for input.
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
