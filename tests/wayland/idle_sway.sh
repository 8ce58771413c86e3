#!/usr/bin/env bash
# veltrine-idle on a headless sway (whose idle protocol is org_kde_kwin_idle in 1.7 and
# ext_idle_notifier_v1 from 1.8): after the idle time veltrine comes up, a key ends it, and
# after the idle time again a new one comes; SIGTERM ends veltrine-idle by the signal and
# the saver with it. An idle inhibitor holds the saver off while it lasts. With
# --lock-after, swaylock locks while the saver is up, then the saver ends: the output shows
# swaylock's screen (wayland-idle-locked.png), and the saver does not come back over it
# while nobody touches anything, nor after a key typed at it. A veltrine
# that is not on the PATH, and a compositor that goes away, end veltrine-idle with a message
# and exit code 1. The program is $VELTRINE_IDLE.
set -euo pipefail
# shellcheck source=idle-lib.sh
source "$(dirname "$0")/idle-lib.sh"
wayland_test "$@" sway swaymsg grim wtype swaylock
idle_test
start_sway "800x600 0 0"

"$idle" --timeout 2 -- -delay 20000 2>"$work/idle.stderr" &
idler=$!
track "$idler"
# shellcheck disable=SC2317,SC2329 # run by idle_cycle
# A key once the saver shows, where the keyboard's focus is.
type_key() {
  wait_lit_output HEADLESS-1 || fail "the saver drew nothing"
  wtype -s 300 a
}
idle_cycle "$idler" type_key
wait_lit_output HEADLESS-1 || fail "the new saver drew nothing"
kill -TERM "$idler"
wait_exit "$idler" 10
echo "SIGTERM: exit code $exit_code"
[ "$exit_code" = 143 ] || fail "SIGTERM: exit code $exit_code, not death by SIGTERM; $(cat "$work/idle.stderr")"
alive "$saver" && fail "the saver outlived veltrine-idle"

# A window that holds an idle inhibitor, as a video player does while it plays: no saver
# while it is there, and once it has gone the saver comes.
"${VELTRINE_INHIBITOR:?VELTRINE_INHIBITOR names the test program that inhibits idleness}" \
  >"$work/inhibitor.out" 2>&1 &
inhibiting=$!
track "$inhibiting"
for _ in $(seq 100); do grep -q inhibiting "$work/inhibitor.out" && break; sleep 0.1; done
grep -q inhibiting "$work/inhibitor.out" || fail "the inhibitor did not start: $(cat "$work/inhibitor.out")"
sleep 0.5
"$idle" --timeout 1 2>"$work/idle.stderr" &
idler=$!
track "$idler"
sleep 3
inhibited_saver=$(descendant_named "$idler" veltrine) || true
kill "$inhibiting"
wait "$inhibiting" 2>/dev/null || true
if [ -n "$inhibited_saver" ]; then
  fail "inhibited: a saver came"
elif wait_saver "$idler" >/dev/null; then
  echo "inhibitor: no saver while it was there, one once it had gone"
else
  fail "no saver came once the inhibitor had gone"
fi
kill -TERM "$idler"
wait_exit "$idler" 10

# swaylock's screen in one colour that the picture never has all over.
# The lock command lists what veltrine-idle (its shell's parent) runs as it starts.
"$idle" --timeout 2 --lock-after 2 \
  --lock-command "ps -o comm= --ppid \$PPID >'$work/at-lock'; swaylock -f -c 00ff00" 2>"$work/idle.stderr" &
idler=$!
track "$idler"
saver=$(wait_saver "$idler") || fail "locking: no saver came"
for _ in $(seq 100); do alive "$saver" || break; sleep 0.1; done
alive "$saver" && fail "locking: the saver was still up 10 s after the lock time"
grep -qx veltrine "$work/at-lock" || fail "locking: the saver was gone before the lock command ran"
shoot HEADLESS-1 wayland-idle-locked.png
green=$(convert wayland-idle-locked.png -fill white -opaque '#00ff00' -fill black +opaque white \
  -format '%[fx:round(mean*w*h)]' info:)
echo "locked: $green of 480000 pixels are swaylock's green"
[ "$green" -ge 470000 ] || fail "locked: the output does not show swaylock's screen"
# Twice the idle time with nobody there, and again after a key typed at the lock screen:
# the saver stays off it while swaylock runs.
sleep 4
[ -z "$(descendant_named "$idler" veltrine)" ] || fail "locked: the saver came back over the lock screen"
wtype -s 300 a
sleep 4
[ -z "$(descendant_named "$idler" veltrine)" ] || fail "locked: after a key, the saver came back over the lock screen"
alive "$idler" || fail "locking: veltrine-idle ended; $(cat "$work/idle.stderr")"
kill -TERM "$idler"
wait_exit "$idler" 10

# what | how veltrine-idle runs | what happens | its message
cases=(
  "no veltrine on the PATH|env PATH=/usr/bin:/bin|true|veltrine-idle: cannot start veltrine: No such file or directory"
  "the compositor gone|env|kill -KILL \$compositor|veltrine-idle: lost the connection to Wayland display 'wayland-1'"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what how action expected <<<"$c"
  # shellcheck disable=SC2086 # the command's words
  $how "$idle" --timeout 1 2>"$work/idle.stderr" &
  idler=$!
  track "$idler"
  sleep 0.5
  # shellcheck disable=SC2034 # for the action
  compositor=$sway_pid
  # shellcheck disable=SC2034 # for the action
  [ -z "$sway_user" ] || compositor=$(descendant_named "$sway_pid" sway)
  eval "$action"
  wait_exit "$idler" 10
  message=$(grep '^veltrine-idle:' "$work/idle.stderr" || true)
  echo "$what: exit code $exit_code, \"$message\""
  [ "$exit_code" = 1 ] || fail "$what: exit code $exit_code, not 1"
  [ "$message" = "$expected" ] || fail "$what: message \"$message\""
done
finish
