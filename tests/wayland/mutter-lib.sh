# shellcheck shell=bash
# Sourced by the Wayland tests on GNOME's compositor: Debian's mutter, headless, with virtual
# monitors, in a D-Bus session of its own with PipeWire for its screenshots; its D-Bus APIs
# (mutter-control.py) give the screenshots, the user's input and the idle time. Like sway, it
# runs as the throwaway user that wayland_test (sway-lib.sh) makes for a root run.
# shellcheck source=sway-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/sway-lib.sh"

# shellcheck disable=SC2034 # for the test scripts' wayland_test
mutter_tools=(mutter dbus-run-session pipewire pw-cli wireplumber gst-launch-1.0 /usr/bin/python3)

# start_mutter WxH...: mutter with one virtual monitor of each size (Meta-0, Meta-1, ...),
# exporting WAYLAND_DISPLAY and DBUS_SESSION_BUS_ADDRESS; starts the control helper that
# mutter_do talks to. One mutter at a time.
start_mutter() {
  local size monitors=() session=$runtime/session.sh
  for size in "$@"; do monitors+=(--virtual-monitor "$size"); done
  # PipeWire carries the screenshots; WirePlumber links its streams. WirePlumber gives up
  # at once on a PipeWire that does not answer yet (on a loaded machine), and then no
  # screenshot ever gets a frame, so it starts once PipeWire answers.
  cat >"$session" <<EOF
#!/bin/bash
echo "\$DBUS_SESSION_BUS_ADDRESS" >"\$XDG_RUNTIME_DIR/bus-address"
pipewire >"\$XDG_RUNTIME_DIR/pipewire.log" 2>&1 &
for _ in \$(seq 300); do pw-cli info 0 >/dev/null 2>&1 && break; sleep 0.1; done
wireplumber >"\$XDG_RUNTIME_DIR/wireplumber.log" 2>&1 &
exec mutter --headless --wayland --no-x11 ${monitors[*]} --wayland-display=wayland-m
EOF
  chmod a+rx "$session"
  as_user=()
  [ -z "$sway_user" ] || as_user=(runuser -u "$sway_user" --)
  "${as_user[@]}" env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin \
    dbus-run-session -- "$session" >"$runtime/mutter.log" 2>&1 &
  mutter_pid=$!
  track "$mutter_pid"
  # A loaded machine (the whole suite at once) may take many seconds.
  for _ in $(seq 300); do
    [ -S "$runtime/wayland-m" ] && [ -s "$runtime/bus-address" ] && break
    alive "$mutter_pid" || break
    sleep 0.1
  done
  [ -S "$runtime/wayland-m" ] || { cat "$runtime/mutter.log"; echo "FAIL: mutter did not start"; exit 1; }
  DBUS_SESSION_BUS_ADDRESS=$(cat "$runtime/bus-address")
  export WAYLAND_DISPLAY=wayland-m DBUS_SESSION_BUS_ADDRESS
  local control
  control=$(reachable "$(dirname "${BASH_SOURCE[0]}")/mutter-control.py")
  coproc MUTTER { "${as_user[@]}" env DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    XDG_RUNTIME_DIR="$runtime" /usr/bin/python3 "$control" 2>"$runtime/control.log"; }
  # shellcheck disable=SC2153 # set by coproc
  track "$MUTTER_PID"
  local ready=
  read -r -t 60 ready <&"${MUTTER[0]}" || true
  [ "$ready" = ok ] || { cat "$runtime/control.log" "$runtime/mutter.log"; echo "FAIL: mutter's D-Bus APIs did not answer"; exit 1; }
}

# mutter_do COMMAND...: one command of mutter-control.py; prints what follows its "ok", and
# fails with its error.
mutter_do() {
  local answer=
  echo "$*" >&"${MUTTER[1]}"
  read -r -t 60 answer <&"${MUTTER[0]}" || answer="error no answer"
  [ "${answer%% *}" = ok ] || { echo "mutter: $*: ${answer#error }" >&2; return 1; }
  echo "${answer#ok}"
}

# mutter_shoot MONITOR OUT.png: the monitor's pixels, without alpha.
mutter_shoot() {
  rm -f "$runtime/shot.png"
  mutter_do shot "$1" "$runtime/shot.png" >/dev/null && convert "$runtime/shot.png" -alpha off "$2"
}

# wait_lit_monitor MONITOR: waits up to ten seconds until the monitor shows something.
wait_lit_monitor() {
  for _ in $(seq 50); do
    mutter_shoot "$1" "$work/wait.png" 2>/dev/null && [ "$(lit_pixels "$work/wait.png")" -gt 0 ] && return 0
    sleep 0.2
  done
  return 1
}
