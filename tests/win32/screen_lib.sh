# Sourced by the screen tests of VeltrineW32.scr: failure counting, the saver's start and end
# on the session's display, and pixel counts of screenshots. Leaves no saver or key behind.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
key='HKCU\Software\VeltrineW32'
failures=0
saver_pid=

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
screen_cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  wine reg delete "$key" /f >/dev/null 2>&1
}
trap screen_cleanup EXIT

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
# check_picture WHAT FILE: the saver's picture holds grey outlines and coloured squares.
check_picture() {
  local grey coloured
  read -r grey coloured _ < <(count_pixels "$2")
  echo "$1: $grey grey outline pixels, $coloured coloured pixels ($2)"
  [ "$grey" -ge 500 ] || fail "$1: too few (153,153,153) outline pixels: $grey"
  [ "$coloured" -ge 2000 ] || fail "$1: too few coloured pixels: $coloured"
}
# start_saver MODULE.scr: starts the module full screen and waits for its window.
start_saver() {
  timeout 60 wine "$1" /s &
  saver_pid=$!
  for _ in $(seq 100); do
    xdotool search --name '^Screen Saver$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no saver window appeared"
  return 1
}
# end_saver WHAT EXPECTED: waits up to 5 s for the saver to end and checks its exit code.
end_saver() {
  local code waited=0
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
