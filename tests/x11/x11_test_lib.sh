# Sourced by the X11 program's test scripts: the programs under test, a private Xvfb, test
# windows, window captures and picture measures. Everything started here ends with the script.
set -euo pipefail
veltrine=$1
test_window=$2
render=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/wine-session.sh"
work=$(mktemp -d)
x11_test_pids=()
x11_test_cleanup() {
  for pid in "${x11_test_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  veltrine_session_cleanup
}
trap x11_test_cleanup EXIT
failures=0

# fail MESSAGE: records a failed check and goes on with the next one.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# finish: the script's exit code from the checks.
finish() {
  [ "$failures" -eq 0 ] && echo "all checks passed"
  [ "$failures" -eq 0 ]
}

# start_display WxHxD: a private Xvfb with an off-screen window that keeps one client
# connected, so that the server does not reset (clearing the screen, refusing clients for a
# moment) whenever the programs under test have all ended.
start_display() {
  veltrine_start_xvfb "$1"
  "$test_window" 1x1+5000+5000 >/dev/null &
  x11_test_pids+=("$!")
}

# open_test_window WxH+X+Y: maps a plain window; sets win (its id) and win_pid.
open_test_window() {
  local idfile=$work/window-id
  : >"$idfile"
  "$test_window" "$1" >"$idfile" &
  win_pid=$!
  x11_test_pids+=("$win_pid")
  for _ in $(seq 100); do [ -s "$idfile" ] && break; sleep 0.05; done
  win=$(head -n1 "$idfile")
  [ -n "$win" ] || { echo "test window did not appear" >&2; exit 1; }
}

# capture WINDOW|root OUT.png: the window's pixels, without alpha.
capture() {
  local which=(-id "$1")
  [ "$1" = root ] && which=(-root)
  xwd "${which[@]}" -silent | convert xwd:- -alpha off "$2"
}

# differing_pixels A.png B.png: how many pixels differ (both must have one size).
differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 >/dev/null || true
}

# lit_pixels PICTURE: how many pixels are not black.
lit_pixels() {
  convert "$1" -alpha off -fill white +opaque black -fill black -opaque black \
    -format '%[fx:round(mean*w*h)]' info:
}

# picture_size PICTURE: WxH.
picture_size() {
  identify -format '%wx%h' "$1"
}

# headless_frame WxH FRAME OUT.png RENDER-OPTIONS...: the off-screen renderer's frame.
headless_frame() {
  local size=$1 frame=$2 out=$3
  shift 3
  local dir=$work/headless-$RANDOM
  "$render" --size "$size" --frame "$frame" --out "$dir" "$@" >/dev/null
  convert "$dir/frame-$(printf %06d "$frame").png" -alpha off "$out"
}

# wait_lit WINDOW: waits up to ten seconds until the window shows something.
wait_lit() {
  for _ in $(seq 100); do
    capture "$1" "$work/wait.png"
    [ "$(lit_pixels "$work/wait.png")" -gt 0 ] && return 0
    sleep 0.1
  done
  return 1
}

# cpu_ticks PID: the process's user and system time so far, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
