#!/usr/bin/env bash
# veltrine -wayland on GNOME's mutter (headless, two virtual monitors of different sizes),
# which has no layer shell: a fullscreen window on each monitor, each showing the off-screen
# renderer's frame of its size, the same frame on all, a monitor added while it runs and one
# that comes back too; a key, and pointer motion beyond the allowance, end it with exit code
# 0. The screenshots stay in the working directory as wayland-mutter-*.png.
set -euo pipefail
# shellcheck source=mutter-lib.sh
source "$(dirname "$0")/mutter-lib.sh"
wayland_test "$@" "${mutter_tools[@]}"
spin=(-rotate-x -rotate-y -rotate-z)
candidates=30
monitors=(Meta-0:1280x720 Meta-1:1024x768)
start_mutter 1280x720 1024x768

own_session "$veltrine" -wayland -delay 1000000 "${spin[@]}" 2>"$work/stderr" &
running=$!
track "$running"
for entry in "${monitors[@]}"; do
  wait_lit_monitor "${entry%%:*}" || fail "nothing drawn on ${entry%%:*}"
done
shooter=mutter_shoot
census mutter-start "${monitors[@]}"

# pictures NAME MONITOR:WxH...: each monitor shows a whole picture of its size (grey outlines
# and coloured squares) in wayland-mutter-NAME-MONITOR.png, within ten seconds. Not a frame
# of the renderer's: mutter moves fullscreen windows when monitors change, and the window
# that comes back to its own monitor changes size twice, which builds the scene anew.
pictures() {
  local name=$1 entry monitor shot grey coloured all
  shift
  for _ in $(seq 20); do
    all=1
    for entry in "$@"; do
      monitor=${entry%%:*} shot=wayland-mutter-$name-${entry%%:*}.png
      mutter_shoot "$monitor" "$shot" || { all=0; continue; }
      read -r grey coloured _ < <(count_pixels "$shot")
      [ "$(picture_size "$shot")" = "${entry#*:}" ] && [ "$grey" -ge 500 ] && [ "$coloured" -ge 2000 ] || all=0
    done
    [ "$all" = 1 ] && break
    sleep 0.5
  done
  for entry in "$@"; do
    shot=wayland-mutter-$name-${entry%%:*}.png
    [ "$(picture_size "$shot")" = "${entry#*:}" ] || fail "$name ${entry%%:*}: screenshot of $(picture_size "$shot")"
    check_picture "$name ${entry%%:*}" "$shot"
  done
}

# A monitor that comes while veltrine runs (a virtual one of mutter's screencast, Meta-2)
# gets a window and the picture, and the others keep theirs; when it goes the others draw
# on, and when one comes again it gets the picture again.
mutter_do add-monitor 800 600 >/dev/null || fail "mutter added no monitor"
pictures added "${monitors[@]}" Meta-2:800x600
mutter_do remove-monitor >/dev/null
alive "$running" || fail "veltrine ended when a monitor went away"
pictures removed "${monitors[@]}"
mutter_do add-monitor 800 600 >/dev/null || fail "mutter added no monitor again"
pictures back "${monitors[@]}" Meta-2:800x600
alive "$running" || fail "veltrine ended while monitors changed: $(cat "$work/stderr")"
kill "$running"
wait "$running" 2>/dev/null || true

# what | what the user does, through mutter's remote desktop (evdev key 30 is A)
cases=(
  "a key|key 30"
  "motion beyond the allowance|move 8 6"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what action <<<"$c"
  "$veltrine" -wayland 2>"$work/stderr" &
  running=$!
  track "$running"
  wait_lit_monitor Meta-1 || fail "$what: nothing drawn"
  # The pointer enters the picture before the motion that counts.
  mutter_do move 1 0 >/dev/null
  sleep 0.5
  # shellcheck disable=SC2086 # the action is words
  mutter_do $action >/dev/null
  wait_exit "$running" 5
  echo "$what: exit code $exit_code"
  [ "$exit_code" = 0 ] || fail "$what: exit code $exit_code, expected 0; $(head -c 500 "$work/stderr")"
done
finish
