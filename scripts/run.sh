#!/usr/bin/env bash
# Builds VeltrineW32.scr and runs it under Wine: full screen on the current display, or, with
# no display to reach, for a few seconds on a virtual one, keeping a screenshot.
# Usage: scripts/run.sh [screen saver arguments, default /s]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${VELTRINE_BUILD_ROOT:-$root/build}
scripts/install-deps.sh
scripts/build.sh win32 >/dev/null
scr="$out/win32/VeltrineW32.scr"
arguments=("$@")
[ ${#arguments[@]} -gt 0 ] || arguments=(/s)

source scripts/wine-session.sh
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  veltrine_init_wineprefix "$out/wineprefix"
  echo "VeltrineW32 on $DISPLAY: press a key or move the mouse to end it."
  wine "$scr" "${arguments[@]}"
  exit
fi

echo "No display reachable: running VeltrineW32 on a virtual one for a few seconds."
veltrine_start_xvfb 1024x768x24
veltrine_init_wineprefix "$out/wineprefix"
shot="$out/run-screenshot.png"
timeout 30 wine "$scr" /s &
saver=$!
sleep 4
xwd -root -silent | convert xwd:- "$shot"
xdotool key space
wait "$saver" || true
echo "Screenshot of the running saver: $shot"
