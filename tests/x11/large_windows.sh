#!/usr/bin/env bash
# Windows larger than OpenGL can draw: refused at the start with a message, whether veltrine
# creates the window or is given it; a window that grows beyond the limits while veltrine
# draws stops the drawing, and veltrine draws again once the window is back within them;
# what OpenGL draws in never takes a size beyond them. An own window placed wholly off the
# screen, which would never be drawn, is refused too.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
start_x11_display 800x600x24

# expect_refusal WHAT ARGS...: veltrine ends at once with exit code 1 and the one line that
# names the size.
expect_refusal() {
  local what=$1 rc=0
  shift
  timeout 20 "$veltrine" "$@" -frames 2 >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "$what: exit code $rc, expected 1 ('$(cat "$work/err")')"
  grep -qE "^veltrine: window 0x[0-9a-f]+ is ${what}, more than OpenGL can draw here\$" \
    "$work/err" || fail "$what: message '$(cat "$work/err")'"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one line"
}
for size in 32767x32767 16385x64 64x16385; do
  expect_refusal "$size" -geometry "$size"
done
open_test_window 32767x32767+0+0
expect_refusal 32767x32767 -window-id "$win"
kill "$win_pid"

# -geometry | where the window lands, or "on" for a place on the 800x600 screen, which -frames
# ends
placements=(
  "100x100+800+0|+800+0"
  "100x100+0+600|+0+600"
  "100x100+2000+0|+2000+0"
  "100x100-900+0|-200+0"
  "100x100-32768-32768|-32068-32268"
  "100x100+750+550|on"
  "100x100-50-50|on"
)
for p in "${placements[@]}"; do
  IFS='|' read -r geometry lands <<<"$p"
  rc=0
  timeout 20 "$veltrine" -geometry "$geometry" -frames 2 >"$work/out" 2>"$work/err" || rc=$?
  if [ "$lands" = on ]; then
    [ "$rc" -eq 0 ] || fail "$geometry: exit code $rc on the screen ('$(cat "$work/err")')"
    continue
  fi
  [ "$rc" -eq 1 ] || fail "$geometry: exit code $rc, expected 1 ('$(cat "$work/err")')"
  [ "$(cat "$work/err")" = "veltrine: -geometry puts the 100x100 window at $lands, wholly off the 800x600 screen" ] ||
    fail "$geometry: message '$(cat "$work/err")'"
done

open_test_window 320x240+0+0
"$veltrine" -window-id "$win" -count 100 2>"$work/running-err" &
pid=$!
track "$pid"
wait_lit "$win" || fail "nothing drawn before growing"
# canvas_size: the size of the one window that veltrine drew in the test window.
canvas_size() {
  xwininfo -children -id "$win" | sed -nE 's/^ +0x[0-9a-f]+ .* ([0-9]+x[0-9]+)\+0\+0 .*/\1/p'
}
xdotool windowsize "$win" 32767 32767
sleep 1
kill -0 "$pid" || fail "veltrine ended when its window grew to 32767x32767"
# The driver sizes its buffers from the drawable as the server has it, maybe before veltrine
# hears of the new size: the drawable keeps the last size that fitted.
[ "$(canvas_size)" = 320x240 ] || fail "what OpenGL draws in is '$(canvas_size)', not 320x240"
grep -qE '^veltrine: window 0x[0-9a-f]+ is now 32767x32767, more than OpenGL can draw; drawing stops until it is smaller$' \
  "$work/running-err" || fail "no message when the drawing stopped: '$(cat "$work/running-err")'"
xdotool windowsize "$win" 320 240
sleep 0.5
capture "$win" "$work/a.png"
sleep 0.3
capture "$win" "$work/b.png"
[ "$(differing_pixels "$work/a.png" "$work/b.png")" -gt 0 ] || fail "no new frame once back to 320x240"
[ "$(lit_pixels "$work/a.png")" -gt 0 ] || fail "nothing drawn once back to 320x240"
kill -0 "$pid" || fail "veltrine ended after its window shrank"
finish
