#!/usr/bin/env bash
# veltrine -wayland on a compositor without wlroots' layer shell (Debian's weston, headless)
# is one fullscreen window that shows the off-screen renderer's frame of the output's size.
# The screenshot stays in the working directory as wayland-fullscreen.png.
set -euo pipefail
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
wayland_test "$@" weston weston-screenshooter
spin=(-rotate-x -rotate-y -rotate-z)
size=640x400

# weston's screenshots need its debug protocols; its headless output draws with pixman.
# Without a panel: weston 14 places a fullscreen window below its panel.
printf '[shell]\npanel-position=none\n' >"$work/weston.ini"
weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman \
  --width="${size%x*}" --height="${size#*x}" --socket=wayland-5 --debug --idle-time=0 \
  >"$work/weston.log" 2>&1 &
track "$!"
for _ in $(seq 100); do [ -S "$runtime/wayland-5" ] && break; sleep 0.1; done
[ -S "$runtime/wayland-5" ] || { cat "$work/weston.log"; echo "FAIL: weston did not start"; exit 1; }
export WAYLAND_DISPLAY=wayland-5

own_session "$veltrine" -wayland -delay 1000000 "${spin[@]}" 2>"$work/stderr" &
running=$!
track "$running"
"$render" --size "$size" --frames 30 --out "$work/frames" "${spin[@]}" >/dev/null
# frame_shown PICTURE: the number of the renderer's frame that the picture is, or 0.
frame_shown() {
  local n
  for n in $(seq 30); do
    if [ "$(differing_pixels "$1" "$work/frames/frame-$(printf %06d "$n").png")" = 0 ]; then
      echo "$n"
      return
    fi
  done
  echo 0
}
# weston fades its output in as it starts, and the window as it maps: the picture is taken
# again until it is whole.
shown=0
for _ in $(seq 50); do
  rm -rf "$work/shot"
  mkdir "$work/shot"
  kill -STOP "$running"
  # weston-screenshooter writes into the working folder, under a name of the time.
  (cd "$work/shot" && timeout 10 weston-screenshooter) || true
  kill -CONT "$running"
  shot=$(find "$work/shot" -name '*.png' -print -quit)
  if [ -n "$shot" ]; then
    convert "$shot" -alpha off wayland-fullscreen.png
    shown=$(frame_shown wayland-fullscreen.png)
    [ "$shown" -gt 0 ] && break
  fi
  sleep 0.2
done
[ -f wayland-fullscreen.png ] || { fail "no screenshot: $(tail -3 "$work/weston.log")"; finish; }
[ "$(picture_size wayland-fullscreen.png)" = "$size" ] ||
  fail "the screenshot is $(picture_size wayland-fullscreen.png), not $size"
check_picture "fullscreen" wayland-fullscreen.png
echo "fullscreen: the $size output shows the off-screen frame $shown of its size"
[ "$shown" -gt 0 ] || fail "fullscreen: not one of the off-screen frames of a $size client"
alive "$running" || fail "veltrine ended: $(cat "$work/stderr")"
kill "$running"
wait "$running" 2>/dev/null || true
finish
