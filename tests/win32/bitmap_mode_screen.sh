#!/usr/bin/env bash
# VeltrineW32.scr in bitmap mode: full screen on the session's true-colour display, and on a
# screen of 8 bits per pixel of its own, where the set-up fails and reports it in a box.
# Usage: bitmap_mode_screen.sh MODULE.scr OUTPUT_DIR PREFIX_FOR_THE_8_BIT_SCREEN
set -uo pipefail
scr=$1
out=$2
prefix8=$3
mkdir -p "$out"
# shellcheck source=../../scripts/screen-lib.sh
source "$(dirname "$0")/../../scripts/screen-lib.sh"
saver_test

# True colour: the same picture as direct mode, drawn into the bitmap and copied.
wine reg delete "$key" /f >/dev/null 2>&1
wine reg add "$key" /v rendertobitmap /t REG_DWORD /d 1 /f >/dev/null 2>&1
xdotool mousemove 512 384
if start_saver "$scr"; then
  sleep 1
  file="$out/bitmap-fullscreen.png"
  capture root "$file"
  check_picture "bitmap mode, full screen" "$file"
  xdotool key space
fi
end_saver "bitmap mode" 0
wine reg delete "$key" /f >/dev/null 2>&1

# 8 bits per pixel: Wine has no OpenGL format for a window of that depth, so the palette
# step fails at once; its box names the step, and after OK the window is gone and the
# process ends with exit code 0, as after every saver run.
(
  new_screen_session
  saver_test
  start_display 800x600x8 || exit 1
  init_wineprefix "$prefix8"
  wine reg add "$key" /v rendertobitmap /t REG_DWORD /d 1 /f >/dev/null 2>&1
  timeout 30 wine "$scr" /s &
  saver_pid=$!
  track "$saver_pid"
  if wait_for_window GLDib 5 >/dev/null; then
    capture root "$out/bitmap-8bit-box.png"
    echo "8-bit screen: box GLDib shown ($out/bitmap-8bit-box.png)"
    xdotool key Return
  else
    fail "8-bit screen: no GLDib box appeared"
  fi
  end_saver "8-bit screen" 0
  if window_exists 'GLDib|Screen Saver'; then
    fail "8-bit screen: a window is left"
  fi
  wine reg delete "$key" /f >/dev/null 2>&1
  exit $((failures > 0))
) || failures=$((failures + 1))

finish "all bitmap mode screen checks passed"
