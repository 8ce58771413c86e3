# shellcheck shell=bash
# Sourced by the tests that run programs from the outside: failing a check with a message and
# ending with the outcome, screenshots and their measures, and the set-up of the Windows
# module's screen tests and of the X11 program's tests. Displays, prefixes and the clean-up
# on exit come from the scripts' own library.
# shellcheck source=../scripts/screen-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/screen-lib.sh"

failures=0

# fail MESSAGE: records a failed check and goes on with the next one.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# finish [MESSAGE]: ends the script with the outcome of its checks, saying so when all passed.
# shellcheck disable=SC2120 # the message is optional
finish() {
  if [ "$failures" -eq 0 ]; then
    echo "${1:-all checks passed}"
    exit 0
  fi
  exit 1
}

# descendant_named PID NAME: the pid of a live descendant of PID whose command is NAME; a
# process of the same name that something else started is never taken for it.
descendant_named() {
  local pid
  for pid in $(descendants "$1"); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$2" ] && { echo "$pid"; return 0; }
  done
  return 1
}

# window_exists NAME: true while a window of that whole name (extended regular expression) exists.
window_exists() {
  find_window "$1" >/dev/null
}

# capture_frames PERIOD FRAMES PATTERN [FIRST [AREA]]: screenshots of the saver's first FRAMES
# frames, frame N into the file that `printf PATTERN N` names. The screen stays black until the
# saver first draws, which shows frame FIRST: 1 at the first tick in direct mode, 0 in bitmap
# mode, whose first paint comes before any tick. Each frame then stays for PERIOD milliseconds.
# Each screenshot is taken at its own time, near the middle of its frame as counted from the
# appearance of frame 1 (the first picture, or the first change after frame 0), so that the
# time the ones before took does not push it into the next frame on a busy machine. The first
# picture is looked for in AREA (WxH+X+Y, by default the whole screen): the part of the screen
# that the saver's window covers. It takes more than a speck, which Wine's own 1x1 windows at
# the origin may show while the saver starts: some 16x16 block must be lit to a sixteenth.
capture_frames() {
  local period=$1 frames=$2 pattern=$3 shown=${4:-1} area=${5:-} polls=0 first lit n
  local region=(+repage)
  [ -z "$area" ] || region=(-crop "$area" +repage)
  local shot=$work/poll.xwd seen=$work/frame-0.miff latest=$work/latest.miff at changed
  # A screenshot can fail while windows come and go; only a picture that was read counts.
  while [ $polls -lt 100 ]; do
    xwd -root -silent >"$shot" 2>/dev/null || true
    lit=$(convert "$shot" "${region[@]}" -scale 6.25% \
      -format '%[max] %[fx:QuantumRange]' info: 2>/dev/null) || true
    [[ $lit =~ ^([0-9.]+)\ ([0-9.]+)$ ]] &&
      awk -v m="${BASH_REMATCH[1]}" -v q="${BASH_REMATCH[2]}" 'BEGIN { exit !(16 * m >= q) }' &&
      break
    polls=$((polls + 1))
  done
  first=$(date +%s.%N)
  # Frame 0 stays only until the first tick, which comes a period after the window was made,
  # not after the picture showed: however late that was, the frames are timed from frame 1's
  # arrival, the first change of the picture, where it comes in time.
  if [ "$shown" -eq 0 ] && convert "$shot" "${region[@]}" "$seen" 2>/dev/null; then
    for _ in $(seq 100); do
      at=$(date +%s.%N)
      xwd -root -silent 2>/dev/null | convert xwd:- "${region[@]}" "$latest" 2>/dev/null || continue
      changed=$(differing_pixels "$seen" "$latest")
      if [[ $changed =~ ^[0-9]+$ ]] && [ "$changed" -gt 0 ]; then
        first=$at
        shown=1
        break
      fi
      awk -v t="$first" -v p="$period" -v now="$at" 'BEGIN { exit !(now - t > 2 * p / 1000) }' &&
        break
    done
  fi
  for n in $(seq "$frames"); do
    sleep "$(awk -v t="$first" -v n="$((n - shown))" -v p="$period" -v now="$(date +%s.%N)" \
      'BEGIN { s = t + (n + 0.4) * p / 1000 - now; printf "%.3f", (s > 0 ? s : 0) }')"
    # shellcheck disable=SC2059 # the caller's pattern
    capture root "$(printf "$pattern" "$n")"
  done
}

# differing_pixels A.png B.png: how many pixels differ, or a message when the sizes differ.
# Counted from the raw pixels: compare's AE changed with ImageMagick 7.1.2, which weighs
# channels and prints a fraction and the normalised figure beside it.
differing_pixels() {
  local size1 size2
  size1=$(identify -format '%wx%h' "$1" 2>&1) || { echo "$size1"; return; }
  size2=$(identify -format '%wx%h' "$2" 2>&1) || { echo "$size2"; return; }
  [ "$size1" = "$size2" ] || { echo "the sizes differ: $size1 and $size2"; return; }
  { cmp -l <(convert "$1" -alpha off -depth 8 rgb:-) <(convert "$2" -alpha off -depth 8 rgb:-) ||
    true; } | awk '{ p = int(($1 - 1) / 3); if (NR == 1 || p != last) n++; last = p }
                   END { print n + 0 }'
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

# The Windows module's screen tests, on the display and in the prefix the session gives them.

# saver_test: sets key (the module's registry key) and deletes that key when the script ends.
saver_test() {
  wine_environment
  # shellcheck disable=SC2034 # for the test scripts
  key='HKCU\Software\VeltrineW32'
  saver_pid=
  # shellcheck disable=SC2016 # the key is read at exit
  on_exit 'wine reg delete "$key" /f >/dev/null 2>&1'
}

# start_module SECONDS WINDOW PROGRAM ARGS...: starts the Windows program under Wine, its
# process in saver_pid, and waits until a window whose whole name matches WINDOW shows
# (SECONDS at most), its id then in module_window; false if none does. With WINDOW empty,
# for a program whose window is not its own: true if it still runs after SECONDS. A start
# that Wine itself failed is made once more; a program that starts and fails is not.
start_module() {
  local seconds=$1 name=$2 attempt errors=$work/start-errors
  shift 2
  module_window=
  for attempt in first second; do
    : >"$errors"
    timeout 60 wine "$@" 2> >(tee -a "$errors" >&2) &
    saver_pid=$!
    track "$saver_pid"
    for _ in $(seq $((seconds * 10))); do
      # shellcheck disable=SC2034 # for the caller
      [ -n "$name" ] && module_window=$(find_window "$name") && return 0
      alive "$saver_pid" || break
      sleep 0.1
    done
    if alive "$saver_pid"; then
      [ -z "$name" ]
      return
    fi
    [ "$attempt" = first ] && wine_start_failed "$errors" "$1" || return 1
  done
}

# start_saver MODULE.scr: starts the module full screen and waits for its window.
start_saver() {
  start_module 10 'Screen Saver' "$1" /s && return 0
  fail "no saver window appeared"
  return 1
}

# end_saver WHAT EXPECTED: waits up to 5 s for the saver to end and checks its exit code.
end_saver() {
  local code=0
  for _ in $(seq 50); do
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$saver_pid" 2>/dev/null; then
    fail "$1: the saver is still running"
    kill "$saver_pid" 2>/dev/null || true
    wait "$saver_pid" 2>/dev/null || true
  else
    wait "$saver_pid" || code=$?
    [ "$code" -eq "$2" ] || fail "$1: exit code $code, expected $2"
  fi
  saver_pid=
}

# The X11 program's tests: veltrine, the test window program and the off-screen renderer
# come as the script's three arguments.

# x11_test VELTRINE TEST_WINDOW RENDER: the programs under test.
x11_test() {
  # shellcheck disable=SC2034 # for the test scripts
  veltrine=$1
  test_window=$2
  render=$3
}

# start_x11_display WxHxD: a private Xvfb with an off-screen window that keeps one client
# connected, so that the server does not reset (clearing the screen, refusing clients for a
# moment) whenever the programs under test have all ended.
start_x11_display() {
  start_display "$1"
  keep_display_open
}

# keep_display_open: the off-screen window of start_x11_display on the current display; waits
# until it is there, since a client that connects while the server resets is turned away.
keep_display_open() {
  local idfile=$work/keeper-id
  : >"$idfile"
  "$test_window" 1x1+5000+5000 >"$idfile" &
  track "$!"
  for _ in $(seq 200); do [ -s "$idfile" ] && return; sleep 0.05; done
  echo "the window that keeps $DISPLAY open did not appear" >&2
  exit 1
}

# open_test_window WxH+X+Y: maps a plain window; sets win (its id) and win_pid.
open_test_window() {
  local idfile=$work/window-id
  : >"$idfile"
  "$test_window" "$1" >"$idfile" &
  win_pid=$!
  track "$win_pid"
  for _ in $(seq 100); do [ -s "$idfile" ] && break; sleep 0.05; done
  win=$(head -n1 "$idfile")
  [ -n "$win" ] || { echo "test window did not appear" >&2; exit 1; }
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
