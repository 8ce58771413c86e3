#!/usr/bin/env bash
# How veltrine ends and when it rests: SIGTERM, SIGINT and SIGHUP (it dies by the signal,
# nothing leaked), also at once while it waits on a display server that does not answer, and
# a SIGHUP that nohup ignored stays ignored; the end of its window, an X error while it draws
# (exit 1 with a message), Escape and q in its own window; no drawing while unmapped or
# covered.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
start_x11_display 1600x900x24

# wait_exit PID [TENTHS]: the process's exit code, or 124 when it has not ended within TENTHS
# tenths of a second (ten seconds).
wait_exit() {
  for _ in $(seq "${2:-100}"); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -KILL "$1"
    return 124
  fi
  local rc=0
  wait "$1" 2>/dev/null || rc=$?
  return "$rc"
}

# SIGTERM under the leak checker, valgrind, which ends by the signal that ended its program
# and so reports leaks in its log only. A sanitizer build cannot run under valgrind, and its
# LeakSanitizer cannot tell Mesa's own memory from ours once Mesa has unloaded its driver at
# exit, so there the run only has to die by the signal and without memory errors.
open_test_window 200x150+0+0
checker=(valgrind -q --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=42
  --keep-debuginfo=yes --suppressions="$(dirname "$0")/valgrind.supp" --log-file="$work/leaks.log")
if nm -D "$veltrine" | grep __asan_init >/dev/null; then
  checker=()
fi
# Mesa's plain software rasteriser starts far faster than llvmpipe under valgrind.
GALLIUM_DRIVER=softpipe "${checker[@]}" "$veltrine" --window-id "$win" 2>"$work/stderr" &
pid=$!
track "$pid"
if wait_lit "$win" || wait_lit "$win" || wait_lit "$win"; then
  kill -TERM "$pid"
  rc=0
  wait_exit "$pid" || rc=$?
  [ "$rc" -eq $((128 + 15)) ] || fail "SIGTERM: exit code $rc, not death by SIGTERM; $(cat "$work/stderr" "$work/leaks.log" 2>/dev/null | head -40)"
  if grep -E 'definitely lost in|Invalid (read|write)|uninitialised' "$work/leaks.log" 2>/dev/null; then
    fail "SIGTERM: the leak checker found faults; $(head -40 "$work/leaks.log")"
  fi
else
  fail "nothing drawn under the leak checker: $(head -c 2000 "$work/stderr")"
fi
kill "$win_pid"
wait "$win_pid" 2>/dev/null || true

# SIGINT and SIGHUP end it the same way, with nothing on standard error. (A script's
# background job starts with SIGINT ignored; veltrine takes it all the same.)
for signal in INT HUP; do
  open_test_window 200x150+0+0
  "$veltrine" --window-id "$win" 2>"$work/stderr" &
  pid=$!
  track "$pid"
  wait_lit "$win" || fail "SIG$signal: nothing drawn"
  rc=0
  # Without bash's own note on the signal that ended its job.
  {
    kill -"$signal" "$pid"
    wait_exit "$pid" || rc=$?
  } 2>/dev/null
  [ "$rc" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit code $rc, not death by the signal"
  [ ! -s "$work/stderr" ] || fail "SIG$signal: $(cat "$work/stderr")"
  kill "$win_pid"
  wait "$win_pid" 2>/dev/null || true
done

# Under nohup, SIGHUP is ignored, and stays so; SIGTERM still ends it.
open_test_window 200x150+0+0
nohup "$veltrine" --window-id "$win" >"$work/nohup.out" 2>&1 &
pid=$!
track "$pid"
wait_lit "$win" || fail "nohup: nothing drawn"
kill -HUP "$pid"
sleep 0.5
if kill -0 "$pid" 2>/dev/null; then
  rc=0
  {
    kill -TERM "$pid"
    wait_exit "$pid" || rc=$?
  } 2>/dev/null
  [ "$rc" -eq 143 ] || fail "nohup: SIGTERM gave exit code $rc"
else
  fail "nohup: SIGHUP ended veltrine although nohup ignores it"
fi
kill "$win_pid"
wait "$win_pid" 2>/dev/null || true

# A display server that does not answer, where veltrine waits inside libwayland, Xlib or
# Mesa: SIGTERM ends it there within a second, by the signal.
# listen_silent unix PATH | tcp PORT: a server that takes connections and never says a word.
listen_silent() {
  python3 -c '
import socket, sys
kind, where = sys.argv[1], sys.argv[2]
s = socket.socket(socket.AF_UNIX if kind == "unix" else socket.AF_INET)
if kind == "unix":
    s.bind(where)
else:
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", int(where)))
s.listen(8)
held = []
while True:
    held.append(s.accept()[0])
' "$@" &
  track "$!"
}
# A free X display number on TCP (port 6000 + N).
tcp_display=
for n in $(seq 60 99); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + n))") 2>/dev/null; then
    tcp_display=$n
    break
  fi
done
x_display=$DISPLAY
silent_display() {
  start_display 320x240x24
  silent_x=$DISPLAY
  silent_x_pid=${display_pid:?}
  DISPLAY=$x_display
}
silent_display
# case | how veltrine is run | what is silenced once it runs
silent_cases=(
  "a Wayland socket that never answers|env -u DISPLAY WAYLAND_DISPLAY=$work/silent-wayland $veltrine -wayland|"
  "a DISPLAY that never answers|env DISPLAY=127.0.0.1:$tcp_display $veltrine -root|"
  "an X server stopped while veltrine draws|env DISPLAY=$silent_x $veltrine -root|kill -STOP $silent_x_pid"
)
listen_silent unix "$work/silent-wayland"
[ -n "$tcp_display" ] && listen_silent tcp $((6000 + tcp_display))
for _ in $(seq 50); do
  [ -S "$work/silent-wayland" ] && (exec 3<>"/dev/tcp/127.0.0.1/$((6000 + tcp_display))") 2>/dev/null && break
  sleep 0.1
done
for c in "${silent_cases[@]}"; do
  IFS='|' read -r name run silence <<<"$c"
  # shellcheck disable=SC2086 # the command's words
  $run 2>"$work/silent-err" &
  pid=$!
  track "$pid"
  sleep 1
  if [ -n "$silence" ]; then
    $silence
    sleep 0.5
  fi
  kill -0 "$pid" 2>/dev/null || { fail "$name: veltrine ended by itself ($(cat "$work/silent-err"))"; continue; }
  kill -TERM "$pid"
  rc=0
  wait_exit "$pid" 10 || rc=$?
  [ "$rc" -eq 143 ] || fail "$name: exit code $rc after SIGTERM, not death by it within a second ($(cat "$work/silent-err"))"
done
kill -CONT "$silent_x_pid"

# The leak checker still reports a leak of the program's own, with the system libraries'
# memory left out: here one block lost on its way into XOpenDisplay.
if [ ${#checker[@]} -gt 0 ]; then
  open_test_window 200x150+0+0
  rc=0
  GALLIUM_DRIVER=softpipe LD_PRELOAD=$VELTRINE_LEAK_INJECTION timeout 60 "${checker[@]}" \
    "$veltrine" --window-id "$win" --frames 3 2>"$work/stderr" || rc=$?
  { [ "$rc" -eq 42 ] && grep -q 'definitely lost' "$work/leaks.log"; } ||
    fail "a leak of the program's own: exit code $rc, not 42; $(head -c 2000 "$work/leaks.log")"
  kill "$win_pid"
  wait "$win_pid" 2>/dev/null || true
fi

# The target window goes away: its owner ends, the server destroys it.
open_test_window 200x150+0+0
"$veltrine" --window-id "$win" &
pid=$!
track "$pid"
wait_lit "$win" || fail "window end: nothing drawn"
kill "$win_pid"
rc=0
wait_exit "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "window end: exit code $rc"

# The server refuses a request on the window while it is drawn: the program ends with a
# message naming the window and the error, exit code 1.
open_test_window 200x150+0+0
rc=0
LD_PRELOAD="$VELTRINE_X_ERROR_INJECTION${LD_PRELOAD:+ $LD_PRELOAD}" ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
  timeout 30 "$veltrine" --window-id "$win" 2>"$work/err" || rc=$?
{ [ "$rc" -eq 1 ] && grep -q "^veltrine: cannot draw on window $win: X error BadMatch" "$work/err"; } ||
  fail "X error while drawing: exit $rc, '$(cat "$work/err")'"
kill "$win_pid"
wait "$win_pid" 2>/dev/null || true

# Its own window: 1280x720, named veltrine; each key closes it.
for key in Escape q; do
  "$veltrine" &
  pid=$!
  track "$pid"
  own=$(wait_for_window veltrine) || { fail "$key: no own window"; continue; }
  wait_lit "$own" || fail "$key: nothing drawn in the own window"
  geometry=$(xwininfo -id "$own" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  [ "$geometry" = 1280x720 ] || fail "own window is $geometry"
  # Only the press: the window is gone before a release could reach it.
  xdotool keydown --window "$own" "$key" 2>/dev/null || true
  rc=0
  wait_exit "$pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "$key: exit code $rc"
done

# Unmapped, or covered by another window: no processor time goes on drawing.
open_test_window 300x200+0+0
target=$win
"$veltrine" --window-id "$target" --delay 1 &
pid=$!
track "$pid"
wait_lit "$target" || fail "rest: nothing drawn"
# cover | uncover: commands that hide the target and show it again
states=(
  "xdotool windowunmap --sync $target|xdotool windowmap --sync $target"
  "open_test_window 400x300+0+0|kill \$win_pid"
)
for s in "${states[@]}"; do
  IFS='|' read -r hide show <<<"$s"
  eval "$hide"
  sleep 0.3
  before=$(cpu_ticks "$pid")
  sleep 1
  resting=$(($(cpu_ticks "$pid") - before))
  eval "$show"
  sleep 0.3
  before=$(cpu_ticks "$pid")
  sleep 1
  running=$(($(cpu_ticks "$pid") - before))
  echo "$hide: $resting ticks hidden, $running ticks shown"
  [ "$resting" -le 2 ] || fail "$hide: $resting ticks of processor time while hidden"
  [ "$running" -gt "$resting" ] || fail "$show: did not draw again"
done
kill -TERM "$pid"
rc=0
wait_exit "$pid" || rc=$?
[ "$rc" -eq $((128 + 15)) ] || fail "SIGTERM: exit code $rc, not death by SIGTERM"
finish
