#!/usr/bin/env bash
# How veltrine ends and when it rests: SIGTERM, SIGINT and SIGHUP (it dies by the signal,
# nothing leaked), the end of its window, an X error while it draws (exit 1 with a
# message), Escape and q in its own window; no drawing while unmapped or covered.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
start_x11_display 1600x900x24

# wait_exit PID: the process's exit code, or 124 when it has not ended within ten seconds.
wait_exit() {
  for _ in $(seq 100); do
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
LD_PRELOAD=$VELTRINE_X_ERROR_INJECTION ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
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
