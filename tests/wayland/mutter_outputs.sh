#!/usr/bin/env bash
# veltrine -wayland on GNOME's mutter (headless, two virtual monitors of different sizes),
# which has no layer shell: a fullscreen window on each monitor, each showing the off-screen
# renderer's frame of its size, the same frame on both; a key, and pointer motion beyond the
# allowance, end it with exit code 0. The screenshots stay in the working directory as
# wayland-mutter-*.png.
set -euo pipefail
# shellcheck source=mutter-lib.sh
source "$(dirname "$0")/mutter-lib.sh"
wayland_test "$@" "${mutter_tools[@]}"
spin=(-rotate-x -rotate-y -rotate-z)
candidates=30
monitors=(Meta-0:1280x720 Meta-1:1024x768)
start_mutter 1280x720 1024x768

"$veltrine" -wayland -delay 1000000 "${spin[@]}" 2>"$work/stderr" &
running=$!
track "$running"
for entry in "${monitors[@]}"; do
  wait_lit_monitor "${entry%%:*}" || fail "nothing drawn on ${entry%%:*}"
done
# Stopped between two frames (one a second), the monitors hold still for their screenshots;
# a stop that fell between the two monitors' frames is taken again a frame later.
for _ in 1 2 3; do
  kill -STOP "$running"
  frames=()
  for entry in "${monitors[@]}"; do
    shot=wayland-mutter-${entry%%:*}.png
    mutter_shoot "${entry%%:*}" "$shot" || fail "${entry%%:*}: no screenshot"
    frames+=("$(frame_of "$shot" "${entry#*:}")")
  done
  kill -CONT "$running"
  [ "$(printf '%s\n' "${frames[@]}" | sort -u | wc -l)" -eq 1 ] && break
  sleep 1.1
done
k=0
for entry in "${monitors[@]}"; do
  monitor=${entry%%:*} size=${entry#*:}
  shot=wayland-mutter-$monitor.png
  echo "$monitor: a $size monitor shows the off-screen frame ${frames[k]} of its size"
  check_picture "$monitor" "$shot"
  [ "${frames[k]}" -gt 0 ] || fail "$monitor: not one of the off-screen frames of a $size client"
  [ "${frames[k]}" = "${frames[0]}" ] || fail "the monitors show different frames: ${frames[*]}"
  k=$((k + 1))
done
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
