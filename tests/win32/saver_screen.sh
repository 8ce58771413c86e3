#!/usr/bin/env bash
# VeltrineW32.scr on the X display that the test session provides: what full screen shows
# with default and out-of-range settings, and real key and mouse input ending it.
# Usage: saver_screen.sh MODULE.scr OUTPUT_DIR
set -euo pipefail
scr=$1
out=$2
mkdir -p "$out"
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
saver_test

# shot NAME: saves the screen as OUTPUT_DIR/NAME.png and prints the file's name.
shot() {
  capture root "$out/$1.png"
  echo "$out/$1.png"
}

# Default settings, no key: coloured squares with grey outlines; a key press ends it.
wine reg delete "$key" /f >/dev/null 2>&1 || true
xdotool mousemove 512 384
if start_saver "$scr"; then
  sleep 1
  check_picture "full screen" "$(shot fullscreen)"
  xdotool key space
  end_saver "key press" 0
fi

# Mouse: a move of two pixels is jitter, a real move ends the saver.
if start_saver "$scr"; then
  sleep 0.5
  xdotool mousemove 514 386
  sleep 0.5
  kill -0 "$saver_pid" 2>/dev/null || fail "a two-pixel mouse move ended the saver"
  xdotool mousemove 700 500
  end_saver "mouse move" 0
fi

# Out-of-range values in the registry: the saver still runs and draws, a delay beyond the
# dialog's 1000 ms at 1000 ms (setting, stored number, seconds until the screenshot).
for setting in "count 0 1" "count -5 1" "count 1000 1" "delay 0 1" "delay -5 1" "delay 100000 2.5"; do
  read -r name value wait <<<"$setting"
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  wine reg add "$key" /v "$name" /t REG_DWORD /d "$((value & 0xffffffff))" /f >/dev/null 2>&1
  if start_saver "$scr"; then
    sleep "$wait"
    file=$(shot "registry-$name$value")
    read -r _ _ lit < <(count_pixels "$file")
    echo "$name = $value: $lit lit pixels"
    [ "$lit" -ge 50 ] || fail "$name = $value: nothing drawn"
    xdotool key Escape
    end_saver "$name = $value" 0
  fi
done
wine reg delete "$key" /f >/dev/null 2>&1 || true

finish "all screen checks passed"
