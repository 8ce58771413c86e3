#!/usr/bin/env bash
# XScreenSaver's standard options on a screen: -display in place of DISPLAY, -window,
# -geometry and -visual for the own window (which draws there and nowhere else), -install
# changing nothing, a visual that OpenGL cannot use refused with the display named, and
# -fps adding its overlay to the lower part of the frame only.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
start_x11_display 480x360x24
screen=$DISPLAY
root_visual=$(xwininfo -root | awk '/Visual:/ { print $2 }')

# arguments (besides -display) | left top width height | visual class, or "root" for the
# root window's own visual
cases=(
  "-geometry 160x120+30+20|30 20 160 120|TrueColor"
  "-window -geometry 100x80-10-20 -visual DirectColor|370 260 100 80|DirectColor"
  "--root --window --geometry=200x100+0+0 --visual=truecolor --install|0 0 200 100|TrueColor"
  "-geometry 64x48 -visual default -count 100|0 0 64 48|root"
  "-geometry -0+0 -visual color -wireframe|-800 0 1280 720|TrueColor"
)
form=0
for c in "${cases[@]}"; do
  IFS='|' read -r args place class <<<"$c"
  read -r left top width height <<<"$place"
  # The display only from the option, in its two forms by turns.
  display_option=(-display "$screen")
  [ $((form++ % 2)) -eq 1 ] && display_option=("--display=$screen")
  # shellcheck disable=SC2086
  env -u DISPLAY "$veltrine" "${display_option[@]}" $args &
  pid=$!
  track "$pid"
  info=
  for _ in $(seq 100); do
    info=$(xwininfo -name veltrine 2>/dev/null) && break
    sleep 0.1
  done
  field() { awk -v k="$1" 'index($0, k) { sub(/^[^:]*:[ \t]*/, ""); print; exit }' <<<"$info"; }
  got="$(field 'Absolute upper-left X:') $(field 'Absolute upper-left Y:') $(field 'Width:') $(field 'Height:')"
  [ "$got" = "$place" ] || fail "$args: window at $got, expected $place"
  if [ "$class" = root ]; then
    [ "$(field 'Visual:')" = "$root_visual" ] || fail "$args: visual $(field 'Visual:'), not the root's $root_visual"
  else
    [ "$(field 'Visual Class:')" = "$class" ] || fail "$args: visual class $(field 'Visual Class:')"
  fi
  # Drawn inside the window (the part on the screen), black everywhere else. Where only a
  # part of the window is on the screen, the moving chain may leave that part black for a
  # while, so the screen is looked at until something is lit there.
  wait_lit root || fail "$args: nothing drawn"
  x0=$((left < 0 ? 0 : left))
  x1=$((left + width > 480 ? 480 : left + width))
  y1=$((top + height > 360 ? 360 : top + height))
  for _ in $(seq 50); do
    sleep 0.2
    capture root "$work/screen.png"
    convert "$work/screen.png" -crop "$((x1 - x0))x$((y1 - top))+$x0+$top" +repage "$work/inside.png"
    convert "$work/screen.png" -fill black -draw "rectangle $x0,$top $((x1 - 1)),$((y1 - 1))" "$work/outside.png"
    inside=$(lit_pixels "$work/inside.png")
    outside=$(lit_pixels "$work/outside.png")
    [ $((inside + outside)) -eq 0 ] || break
  done
  echo "$args: window $got, $(field 'Visual Class:') $(field 'Visual:'); $inside lit pixels inside, $outside outside"
  [ "$inside" -gt 0 ] || fail "$args: nothing lit inside the window"
  [ "$outside" -eq 0 ] || fail "$args: $outside pixels lit outside the window"
  kill "$pid"
  rc=0
  wait "$pid" 2>/dev/null || rc=$?
  [ "$rc" -eq $((128 + 15)) ] || fail "$args: exit code $rc after SIGTERM, not death by it"
done

# A visual that OpenGL cannot draw on: one line that names the visual and the display.
for v in mono StaticGray; do
  rc=0
  env -u DISPLAY "$veltrine" -display "$screen" -visual "$v" -frames 1 2>"$work/err" || rc=$?
  { [ "$rc" -eq 1 ] && [ "$(cat "$work/err")" = "veltrine: no OpenGL visual '$v' on display '$screen'" ]; } ||
    fail "-visual $v: exit $rc, '$(cat "$work/err")'"
done

# -fps: the frame of the headless renderer with the overlay in its lower part only.
frame=20
headless_frame 240x180 "$frame" "$work/headless.png"
for fps in -fps --fps; do
  open_test_window 240x180+10+10
  timeout 30 "$veltrine" -window-id "$win" "$fps" -frames "$frame" || fail "$fps: veltrine failed"
  capture "$win" "$work/fps.png"
  all=$(differing_pixels "$work/fps.png" "$work/headless.png")
  for p in fps headless; do convert "$work/$p.png" -crop 240x90+0+0 +repage "$work/$p-top.png"; done
  top_half=$(differing_pixels "$work/fps-top.png" "$work/headless-top.png")
  echo "$fps: $all pixels differ from the headless frame, $top_half of them in the upper half"
  [ "$all" -gt 0 ] || fail "$fps: no overlay"
  [ "$top_half" -eq 0 ] || fail "$fps: the overlay reaches the upper half"
  kill "$win_pid"
  wait "$win_pid" 2>/dev/null || true
done
finish
