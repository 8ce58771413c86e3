#!/usr/bin/env bash
# veltrine -wayland when the compositor is not there or goes away while it draws: a message
# naming the Wayland display and exit code 1.
set -euo pipefail
# Mesa's EGL may warn on a machine without a GPU; the program's own lines are the message.
own_lines() { grep '^veltrine:' "$1" || true; }
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
wayland_test "$@"

code=0
WAYLAND_DISPLAY=wayland-9 timeout 20 "$veltrine" -wayland 2>"$work/stderr" || code=$?
message=$(own_lines "$work/stderr")
echo "no compositor: exit code $code, \"$message\""
[ "$code" -eq 1 ] || fail "no compositor: exit code $code"
[ "$message" = "veltrine: cannot open Wayland display 'wayland-9'" ] || fail "no compositor: message \"$message\""

start_sway "800x600 0 0"
"$veltrine" -wayland 2>"$work/stderr" &
running=$!
track "$running"
wait_lit_output HEADLESS-1 || fail "nothing drawn"
compositor=$sway_pid
[ -z "$sway_user" ] || compositor=$(descendant_named "$sway_pid" sway)
kill -KILL "$compositor"
wait_exit "$running" 10
code=$exit_code
message=$(own_lines "$work/stderr")
echo "compositor killed: exit code $code, \"$message\""
grep -v '^veltrine:' "$work/stderr" || true
[ "$code" = 1 ] || fail "compositor killed: exit code $code"
[ "$message" = "veltrine: lost the connection to Wayland display 'wayland-1'" ] ||
  fail "compositor killed: message \"$message\""
finish
