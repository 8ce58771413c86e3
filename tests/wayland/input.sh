#!/usr/bin/env bash
# veltrine on a headless sway ends with 0 on the user's input: a key, a pointer button, or
# pointer motion beyond the Windows saver's allowance (motion within it does not end it);
# SIGTERM, SIGINT and SIGHUP end it as they end the X11 program, by the signal once it has
# released what it holds, SIGTERM with nothing leaked. With WAYLAND_DISPLAY set and no
# DISPLAY it is a Wayland client without being asked to.
set -euo pipefail
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
wayland_test "$@"
start_sway "800x600 0 0" "640x480 800 0"

# what | how veltrine is started | what the user does (a command) | exit code expected
cases=(
  "motion beyond the allowance|-wayland|$test_pointer sleep=300 move=2,2 sleep=200 move=6,0 sleep=300|0"
  "a key|-wayland|wtype -s 400 a|0"
  "a button|-wayland|$test_pointer sleep=300 move=1,0 sleep=200 button sleep=300|0"
  "a key, Wayland chosen without -wayland||wtype -s 400 q|0"
  "SIGTERM|-wayland|kill -TERM \$running|143"
  "SIGINT|-wayland|kill -INT \$running|130"
  "SIGHUP|-wayland|kill -HUP \$running|129"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what options action expected <<<"$c"
  # shellcheck disable=SC2086 # the options are words
  "$veltrine" $options 2>"$work/stderr" &
  running=$!
  track "$running"
  wait_lit_output HEADLESS-1 || fail "$what: nothing drawn"
  # Motion within the allowance leaves the picture up.
  "$test_pointer" sleep=300 move=2,2 sleep=200 move=-2,1 sleep=300
  alive "$running" || fail "$what: ended by motion within the allowance"
  eval "$action"
  wait_exit "$running" 5
  code=$exit_code
  echo "$what: exit code $code"
  [ "$code" = "$expected" ] || fail "$what: exit code $code, expected $expected; $(head -c 500 "$work/stderr")"
done

# SIGTERM under the leak checker, valgrind, as the X11 program's test runs it: valgrind ends
# by the signal that ended its program and reports leaks in its log only. A sanitizer build
# cannot run under valgrind. Mesa's plain software rasteriser starts far faster there.
if ! nm -D "$veltrine" | grep __asan_init >/dev/null; then
  GALLIUM_DRIVER=softpipe valgrind -q --leak-check=full --errors-for-leak-kinds=definite \
    --error-exitcode=42 --keep-debuginfo=yes --log-file="$work/leaks.log" \
    --suppressions="$(dirname "$0")/../x11/valgrind.supp" "$veltrine" -wayland 2>"$work/stderr" &
  running=$!
  track "$running"
  wait_lit_output HEADLESS-1 || wait_lit_output HEADLESS-1 || fail "leak check: nothing drawn"
  kill -TERM "$running"
  wait_exit "$running" 20
  echo "SIGTERM under valgrind: exit code $exit_code"
  [ "$exit_code" = 143 ] || fail "leak check: exit code $exit_code, not death by SIGTERM; $(head -40 "$work/stderr")"
  if grep -E 'definitely lost in|Invalid (read|write)|uninitialised' "$work/leaks.log"; then
    fail "leak check: valgrind found faults; $(head -40 "$work/leaks.log")"
  fi
fi
finish
