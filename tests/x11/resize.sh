#!/usr/bin/env bash
# Resizing the target window keeps veltrine drawing, with the picture laid out for the new
# size: the chain stays centred across the window's width and frames keep changing.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
start_x11_display 800x700x24
open_test_window 320x240+0+0
"$veltrine" --window-id "$win" --count 100 &
pid=$!
track "$pid"
wait_lit "$win" || fail "nothing drawn before resizing"

for size in 560x400 160x120 400x640 320x240; do
  w=${size%x*}
  h=${size#*x}
  xdotool windowsize "$win" "$w" "$h"
  sleep 0.5
  capture "$win" "$work/a.png"
  sleep 0.2
  capture "$win" "$work/b.png"
  [ "$(picture_size "$work/a.png")" = "$size" ] || fail "$size: window is $(picture_size "$work/a.png")"
  changed=$(differing_pixels "$work/a.png" "$work/b.png")
  [ "$changed" -gt 0 ] || fail "$size: no new frame after resizing"
  # The bounding box of what is lit, as WxH+X+Y.
  box=$(convert "$work/a.png" -bordercolor black -border 1 -format '%@' info:)
  bw=${box%%x*}
  bx=$(sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+.*/\1/' <<<"$box")
  centre=$((bx - 1 + bw / 2))
  echo "$size: lit box $box, centred at x=$centre; $changed pixels changed in 0.2 s"
  { [ $((centre * 10)) -ge $((w * 4)) ] && [ $((centre * 10)) -le $((w * 6)) ]; } ||
    fail "$size: picture centred at x=$centre"
done
kill -0 "$pid" || fail "veltrine ended while resizing"
finish
