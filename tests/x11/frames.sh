#!/usr/bin/env bash
# veltrine --window-id on a window made here draws, frame for frame, what the off-screen
# renderer draws for the same size, settings and frame number.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
start_x11_display 800x600x24
# Differing pixels allowed, in per cent of the window (both draw with Mesa's llvmpipe, so
# the frames are expected to be identical).
allowed_percent=1

# size | frame | options, which both programs take alike
cases=(
  "320x240|30|"
  "300x200|50|--wireframe --rotate-y --count 100 --edgewidth 2"
  "200x300|361|--no-addedges --rotate-x --rotate-z --culling --count 20"
  "640x360|120|-addedges -culling -rotate-x -rotate-y -rotate-z -edgewidth 9 -count 300"
)
for c in "${cases[@]}"; do
  IFS='|' read -r size frame options <<<"$c"
  open_test_window "$size+5+5"
  # shellcheck disable=SC2086
  timeout 60 "$veltrine" --window-id "$win" --delay 1 --frames "$frame" $options ||
    fail "$size frame $frame: veltrine failed"
  capture "$win" "$work/x11.png"
  # shellcheck disable=SC2086
  headless_frame "$size" "$frame" "$work/headless.png" $options
  [ "$(picture_size "$work/x11.png")" = "$size" ] || fail "$size: captured $(picture_size "$work/x11.png")"
  lit=$(lit_pixels "$work/headless.png")
  [ "$lit" -gt 0 ] || fail "$size frame $frame: the reference frame is black"
  diff=$(differing_pixels "$work/x11.png" "$work/headless.png")
  total=$((${size%x*} * ${size#*x}))
  echo "$size frame $frame [$options]: $diff of $total pixels differ ($lit lit)"
  [ $((diff * 100)) -le $((total * allowed_percent)) ] || fail "$size frame $frame: $diff pixels differ"
  # The measure must tell neighbouring frames apart, or it would prove nothing.
  # shellcheck disable=SC2086
  headless_frame "$size" "$((frame + 1))" "$work/next.png" $options
  next=$(differing_pixels "$work/x11.png" "$work/next.png")
  [ "$next" -gt "$diff" ] || fail "$size: frame $((frame + 1)) is too close"
  kill "$win_pid"
  wait "$win_pid" 2>/dev/null || true
done
finish
