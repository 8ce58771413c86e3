#!/usr/bin/env bash
# VeltrineW32.scr on the X display that the test session provides: what full screen shows
# with default and out-of-range settings, and real key and mouse input ending it.
# Usage: saver_screen.sh MODULE.scr OUTPUT_DIR
set -uo pipefail
scr=$1
out=$2
mkdir -p "$out"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
key='HKCU\Software\VeltrineW32'
failures=0
saver_pid=

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  wine reg delete "$key" /f >/dev/null 2>&1
}
trap cleanup EXIT

# shot NAME [CROP]: saves the screen (or the crop WxH+X+Y of it) as OUTPUT_DIR/NAME.png.
shot() {
  local file="$out/$1.png"
  if [ -n "${2:-}" ]; then
    xwd -root -silent | convert xwd:- -crop "$2" +repage "$file"
  else
    xwd -root -silent | convert xwd:- "$file"
  fi
  echo "$file"
}
# count_pixels FILE: prints "grey coloured lit": pixels of exactly (153,153,153), pixels of
# clear hue (channels at least 40 apart), and pixels that are not black.
count_pixels() {
  convert "$1" -format %c histogram:info:- |
    sed -nE 's/^ *([0-9]+): \( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/p' |
    awk '{ n = $1; r = $2; g = $3; b = $4
           hi = r; if (g > hi) hi = g; if (b > hi) hi = b
           lo = r; if (g < lo) lo = g; if (b < lo) lo = b
           if (r == 153 && g == 153 && b == 153) grey += n
           if (hi - lo >= 40) coloured += n
           if (hi > 0) lit += n }
         END { printf "%d %d %d\n", grey, coloured, lit }'
}
# start_saver: starts the module full screen and waits for its window.
start_saver() {
  timeout 30 wine "$scr" /s &
  saver_pid=$!
  for _ in $(seq 100); do
    xdotool search --name '^Screen Saver$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no saver window appeared"
  return 1
}
# end_saver WHAT EXPECTED: waits for the saver to end and checks its exit code.
end_saver() {
  local code=0 waited=0
  while kill -0 "$saver_pid" 2>/dev/null && [ $waited -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$saver_pid" 2>/dev/null; then
    fail "$1: the saver is still running"
    kill "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
  else
    wait "$saver_pid"
    code=$?
    [ "$code" -eq "$2" ] || fail "$1: exit code $code, expected $2"
  fi
  saver_pid=
}

# Default settings, no key: coloured squares with grey outlines; a key press ends it.
wine reg delete "$key" /f >/dev/null 2>&1
xdotool mousemove 512 384
if start_saver; then
  sleep 1
  file=$(shot fullscreen)
  read -r grey coloured lit < <(count_pixels "$file")
  echo "full screen: $grey grey outline pixels, $coloured coloured pixels ($file)"
  [ "$grey" -ge 500 ] || fail "full screen: too few (153,153,153) outline pixels: $grey"
  [ "$coloured" -ge 2000 ] || fail "full screen: too few coloured pixels: $coloured"
  xdotool key space
  end_saver "key press" 0
fi

# Mouse: a move of two pixels is jitter, a real move ends the saver.
if start_saver; then
  sleep 0.5
  xdotool mousemove 514 386
  sleep 0.5
  kill -0 "$saver_pid" 2>/dev/null || fail "a two-pixel mouse move ended the saver"
  xdotool mousemove 700 500
  end_saver "mouse move" 0
fi

# Out-of-range values in the registry: the saver still runs and draws.
for setting in "count 0" "count -5" "count 1000" "delay 0" "delay -5"; do
  set -- $setting
  wine reg delete "$key" /f >/dev/null 2>&1
  wine reg add "$key" /v "$1" /t REG_DWORD /d "$(($2 & 0xffffffff))" /f >/dev/null 2>&1
  if start_saver; then
    sleep 1
    file=$(shot "registry-$1$2")
    read -r grey coloured lit < <(count_pixels "$file")
    echo "$1 = $2: $lit lit pixels"
    [ "$lit" -ge 50 ] || fail "$1 = $2: nothing drawn"
    xdotool key Escape
    end_saver "$1 = $2" 0
  fi
done
wine reg delete "$key" /f >/dev/null 2>&1

[ "$failures" -eq 0 ] && echo "all screen checks passed"
exit $((failures > 0))
