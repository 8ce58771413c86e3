#!/usr/bin/env bash
# VeltrineW32.scr in bitmap mode: full screen on the session's true-colour display, and on
# screens of their own, of 8 bits per pixel and very large ones, where the set-up fails and
# reports it in a box. Those screens share one prefix, one screen at a time.
# Usage: bitmap_mode_screen.sh MODULE.scr OUTPUT_DIR PREFIX_FOR_THE_OWN_SCREENS
set -euo pipefail
scr=$1
out=$2
prefix8=$3
mkdir -p "$out"
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
saver_test

# box_shot FILE [CROP]: the screen, or its CROP (WxH+X+Y), once something shows there, five
# seconds at most: a box's window exists a moment before it has painted itself.
box_shot() {
  local area=(+repage)
  [ -z "${2:-}" ] || area=(-crop "$2" +repage)
  for _ in $(seq 50); do
    if xwd -root -silent 2>/dev/null | convert xwd:- "${area[@]}" "$1" 2>/dev/null; then
      [ "$(convert "$1" -format '%[max]' info:)" != 0 ] && return
    fi
    sleep 0.1
  done
}

# True colour: the same picture as direct mode, drawn into the bitmap and copied.
wine reg delete "$key" /f >/dev/null 2>&1 || true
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
wine reg delete "$key" /f >/dev/null 2>&1 || true

# 8 bits per pixel: Wine has no OpenGL format for a window of that depth, so the palette
# step fails at once; its box names the step, and after OK the window is gone and the
# process ends with exit code 0, as after every saver run.
(
  new_screen_session
  saver_test
  start_display 800x600x8 || exit 1
  init_wineprefix "$prefix8"
  wine reg add "$key" /v rendertobitmap /t REG_DWORD /d 1 /f >/dev/null 2>&1
  if start_module 5 GLDib "$scr" /s; then
    box_shot "$out/bitmap-8bit-box.png"
    echo "8-bit screen: box GLDib shown ($out/bitmap-8bit-box.png)"
    xdotool key Return
  else
    fail "8-bit screen: no GLDib box appeared"
  fi
  end_saver "8-bit screen" 0
  if window_exists 'GLDib|Screen Saver'; then
    fail "8-bit screen: a window is left"
  fi
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  exit $((failures > 0))
) || failures=$((failures + 1))

# Very large virtual screens: the 32-bit module has no room for the bitmap, its OpenGL
# buffers and the window's own picture of the screen at once. At 8192x8192 making the context
# current on the bitmap runs out of memory; at 7168x7168 the first frame's drawing faults
# inside OpenGL. Each is reported as the set-up's failures are, in a box, and after OK the
# run ends with exit code 0; a module with the room draws instead. Never a screen that stays
# black while the saver runs on.
for huge in 8192x8192 7168x7168; do
  (
    new_screen_session
    saver_test
    start_display "${huge}x24" || exit 1
    init_wineprefix "$prefix8"
    wine reg add "$key" /v rendertobitmap /t REG_DWORD /d 1 /f >/dev/null 2>&1
    side=${huge%x*}
    centre="$out/bitmap-$huge-centre.png"
    crop=1024x1024+$((side / 2 - 512))+$((side / 2 - 512))
    if start_module 5 GLDib "$scr" /s; then
      box_shot "$centre" "$crop"
      echo "$huge screen: box GLDib shown ($centre)"
      xdotool key Return
      end_saver "$huge screen, box" 0
      if window_exists 'GLDib|Screen Saver'; then
        fail "$huge screen: a window is left"
      fi
    else
      xwd -root -silent | convert xwd:- -crop "$crop" +repage "$centre"
      read -r _ _ lit < <(count_pixels "$centre")
      echo "$huge screen: no box, $lit lit pixels in the centre ($centre)"
      [ "$lit" -ge 50 ] || fail "$huge screen: neither drawn nor reported"
      xdotool key space
      end_saver "$huge screen, drawn" 0
    fi
    wine reg delete "$key" /f >/dev/null 2>&1 || true
    exit $((failures > 0))
  ) || failures=$((failures + 1))
done

finish "all bitmap mode screen checks passed"
