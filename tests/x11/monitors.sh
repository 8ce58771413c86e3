#!/usr/bin/env bash
# veltrine --root on an X screen of two monitors draws one whole picture in each monitor's
# rectangle, centred, and the spin advances once per frame; a window of its own, which is what
# XScreenSaver's daemon gives each monitor, stays one picture even across the seam. Two
# servers: Xvfb with RandR monitors, and Xephyr with Xinerama heads (its RandR off) nested in
# Xvfb. The captures stay in the working directory, monitors-*.png, for looking at.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
for tool in Xephyr xrandr; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done
frame=40
spin=(--rotate-x --rotate-y --rotate-z)

# lit_box PICTURE: the bounding box of the lit pixels as "W H X Y" (W 0 when nothing is lit).
lit_box() {
  local box
  box=$(convert "$1" -bordercolor black -border 1 -format '%@' info:)
  if [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && [ "$(lit_pixels "$1")" -gt 0 ]; then
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} $((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1))"
  else
    echo "0 0 0 0"
  fi
}

# check_whole_chain NAME PICTURE: the lit pixels of a monitor's picture keep off its edges and
# are centred in it, to a tenth of its size.
check_whole_chain() {
  local name=$1 w h bw bh x y
  read -r w h <<<"$(picture_size "$2" | tr x ' ')"
  read -r bw bh x y <<<"$(lit_box "$2")"
  echo "$name: lit box ${bw}x$bh+$x+$y in ${w}x$h"
  [ "$bw" -gt 0 ] || { fail "$name: nothing drawn"; return; }
  if ! { [ "$x" -gt 0 ] && [ "$y" -gt 0 ] && [ $((x + bw)) -lt "$w" ] && [ $((y + bh)) -lt "$h" ]; }; then
    fail "$name: the chain reaches the monitor's edge"
  fi
  local dx=$((2 * x + bw - w)) dy=$((2 * y + bh - h))
  if ! { [ $((dx < 0 ? -dx : dx)) -le $((w / 5)) ] && [ $((dy < 0 ? -dy : dy)) -le $((h / 5)) ]; }; then
    fail "$name: the chain is not centred"
  fi
}

# census NAME FRAME MONITOR...: captures the root window as monitors-NAME.png; each monitor
# (WxH+X+Y) holds one whole chain, centred, and with FRAME the off-screen renderer's frame of
# its size; nothing is lit between the monitors.
census() {
  local name=$1 frame=$2 shot=monitors-$1.png m w h x y
  shift 2
  capture root "$shot"
  local outside=(convert "$shot")
  for m in "$@"; do
    read -r w h x y <<<"$(tr 'x+' '  ' <<<"$m")"
    convert "$shot" -crop "$m" +repage "$work/monitor.png"
    check_whole_chain "$name $m" "$work/monitor.png"
    if [ -n "$frame" ]; then
      # Drawn at an offset, a few edge pixels may round the other way; the next frame, one
      # degree of spin on, must differ far more.
      local diff next allowed=$((w * h / 1000))
      headless_frame "${w}x$h" "$frame" "$work/reference.png" "${spin[@]}"
      diff=$(differing_pixels "$work/monitor.png" "$work/reference.png")
      headless_frame "${w}x$h" "$((frame + 1))" "$work/next.png" "${spin[@]}"
      next=$(differing_pixels "$work/monitor.png" "$work/next.png")
      echo "$name $m: $diff pixels differ from the off-screen frame $frame of its size," \
        "$next from frame $((frame + 1))"
      if ! { [ "$diff" -le "$allowed" ] && [ "$next" -gt $((allowed + diff)) ]; }; then
        fail "$name $m: not the picture of a ${w}x$h client at frame $frame"
      fi
    fi
    outside+=(-fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))")
  done
  "${outside[@]}" "$work/outside.png"
  local lit
  lit=$(lit_pixels "$work/outside.png")
  [ "$lit" -eq 0 ] || fail "$name: $lit pixels lit outside the monitors"
}

# set_monitors MONITOR...: RandR monitors (WxH+X+Y) in place of the screen's own, or the
# screen's own again when none is given. Turning the output off and on brings the screen
# change event that real monitor changes bring.
set_monitors() {
  local name
  for name in $(xrandr --listmonitors | awk 'NR > 1 { print $2 }' | tr -d '+*'); do
    [ "$name" = screen ] || xrandr --delmonitor "$name"
  done
  local k=0 output=screen m w h x y
  for m in "$@"; do
    read -r w h x y <<<"$(tr 'x+' '  ' <<<"$m")"
    xrandr --setmonitor "m$k" "$w/300x$h/200+$x+$y" "$output" >/dev/null
    output=none
    k=$((k + 1))
  done
  # The screen keeps its size while its only output is off.
  local size
  size=$(xrandr | sed -nE '1s/.*current ([0-9]+) x ([0-9]+).*/\1x\2/p')
  xrandr --fb "$size" --output screen --off
  xrandr --output screen --auto
  local listed
  listed=$(xrandr --listmonitors | head -n1)
  [ "$listed" = "Monitors: $(($# > 0 ? $# : 1))" ] || fail "xrandr set no monitors: $listed"
}

# Xvfb with RandR monitors: a portrait one and a wide one lower down, a gap above it.
start_x11_display 2640x1440x24
left=1080x1440+0+0
right=1560x880+1080+560
set_monitors "$left" "$right"
timeout 60 "$veltrine" --root --frames "$frame" "${spin[@]}" || fail "randr: veltrine failed"
census randr "$frame" "$left" "$right"

# A window across the seam, as the daemon's would be named by XSCREENSAVER_WINDOW: one
# picture of the window's size.
open_test_window 800x400+680+700
XSCREENSAVER_WINDOW=$win timeout 60 "$veltrine" --root --frames "$frame" "${spin[@]}" ||
  fail "saver window: veltrine failed"
capture "$win" "$work/window.png"
headless_frame 800x400 "$frame" "$work/reference.png" "${spin[@]}"
diff=$(differing_pixels "$work/window.png" "$work/reference.png")
echo "saver window across the seam: $diff pixels differ from the off-screen frame"
[ "$diff" -eq 0 ] || fail "saver window: not one picture of its size"
kill "$win_pid"
wait "$win_pid" 2>/dev/null || true

# The monitors change while veltrine runs: the screen's own monitor alone gives one picture
# over the whole screen, then the two monitors come back.
"$veltrine" --root "${spin[@]}" &
running=$!
track "$running"
wait_lit root || fail "running: nothing drawn"
set_monitors
sleep 1
census randr-one "" 2640x1440+0+0
set_monitors "$left" "$right"
sleep 1
census randr-two-again "" "$left" "$right"
kill "$running"
wait "$running" 2>/dev/null || true

# Xephyr on its own Xvfb, two screens joined by Xinerama, RandR off: the heads of the
# platform notes, 1280x1024 and 1920x1080.
start_display 3300x1200x24
numberfile=$work/xephyr-display
: >"$numberfile"
Xephyr -displayfd 3 +xinerama -extension RANDR -screen 1280x1024+0+0 -screen 1920x1080+1280+0 \
  -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
track "$!"
for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
[ -s "$numberfile" ] || { echo "FAIL: Xephyr did not start"; exit 1; }
DISPLAY=:$(head -n1 "$numberfile")
export DISPLAY
keep_display_open
timeout 60 "$veltrine" --root --frames "$frame" "${spin[@]}" || fail "xinerama: veltrine failed"
census xinerama "$frame" 1280x1024+0+0 1920x1080+1280+0
finish
