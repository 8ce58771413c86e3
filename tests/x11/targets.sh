#!/usr/bin/env bash
# --root, XSCREENSAVER_WINDOW and --window-id in its two spellings each draw on the window
# they name, and only there; a window id that names no window, or a window that cannot be
# drawn into, is refused.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
start_x11_display 480x360x24
frame=20
headless_frame 480x360 "$frame" "$work/root-frame.png"
headless_frame 200x150 "$frame" "$work/window-frame.png"

# Root window with no variable: the whole screen is the frame.
timeout 30 "$veltrine" --root --frames "$frame" || fail "--root: veltrine failed"
capture root "$work/root.png"
diff=$(differing_pixels "$work/root.png" "$work/root-frame.png")
echo "--root: $diff pixels differ from the headless frame"
[ "$diff" -eq 0 ] || fail "--root: $diff pixels differ"

# target | environment | arguments, with WIN for the test window's id in that spelling
cases=(
  "window|XSCREENSAVER_WINDOW=HEX|--root"
  "window|XSCREENSAVER_WINDOW=DEC|-root"
  "window||--window-id HEX"
  "window||-window-id DEC"
)
for c in "${cases[@]}"; do
  IFS='|' read -r _ env args <<<"$c"
  # A fresh screen each time: black root, the test window at 40,30.
  xsetroot -solid black 2>/dev/null || true
  open_test_window 200x150+40+30
  dec=$(printf '%d' "$win")
  env=${env/HEX/$win}
  env=${env/DEC/$dec}
  args=${args/HEX/$win}
  args=${args/DEC/$dec}
  capture root "$work/before.png"
  # shellcheck disable=SC2086
  env $env timeout 30 "$veltrine" $args --frames "$frame" || fail "$env $args: veltrine failed"
  capture "$win" "$work/window.png"
  capture root "$work/after.png"
  diff=$(differing_pixels "$work/window.png" "$work/window-frame.png")
  echo "$env $args: $diff pixels of the window differ from the headless frame"
  [ "$diff" -eq 0 ] || fail "$env $args: $diff pixels differ"
  # Outside the test window the screen is as it was.
  for p in before after; do
    convert "$work/$p.png" -fill black -draw "rectangle 40,30 239,179" "$work/$p-outside.png"
  done
  outside=$(differing_pixels "$work/before-outside.png" "$work/after-outside.png")
  [ "$outside" -eq 0 ] || fail "$env $args: drew $outside pixels outside its window"
  kill "$win_pid"
  wait "$win_pid" 2>/dev/null || true
done

# Window ids that name no window: a message and exit code 1.
for c in "|--window-id 0x3fffff0" "XSCREENSAVER_WINDOW=0x3fffff0|--root"; do
  IFS='|' read -r env args <<<"$c"
  rc=0
  # shellcheck disable=SC2086
  env $env "$veltrine" $args --frames 1 2>"$work/err" || rc=$?
  { [ "$rc" -eq 1 ] && grep -qx 'veltrine: no such window 0x3fffff0' "$work/err"; } ||
    fail "$c: exit $rc, '$(cat "$work/err")'"
done
# An input-only window: refused at start with a message naming it, exit code 1.
"$test_window" 200x150+40+30 input-only >"$work/input-only" &
track "$!"
for _ in $(seq 100); do [ -s "$work/input-only" ] && break; sleep 0.05; done
input_only=$(head -n1 "$work/input-only")
rc=0
timeout 30 "$veltrine" --window-id "$input_only" --frames 5 2>"$work/err" || rc=$?
{ [ "$rc" -eq 1 ] && grep -qx "veltrine: cannot draw into the input-only window $input_only" "$work/err"; } ||
  fail "input-only window $input_only: exit $rc, '$(cat "$work/err")'"
finish
