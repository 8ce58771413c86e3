#!/usr/bin/env bash
# Bad command lines: each gives its one-line message and exit code 1 before any window is
# opened. No DISPLAY is set, so a program that tried to open a window would instead fail
# with a message about the display.
# shellcheck source=../../scripts/screen-lib.sh
source "$(dirname "$0")/../../scripts/screen-lib.sh"
x11_test "$@"
unset DISPLAY

# XSCREENSAVER_WINDOW | arguments | message
cases=(
  "|--bogus|veltrine: unknown option '--bogus' (try --help)"
  "|-count 4x|veltrine: not a number: '4x' (try --help)"
  "|--delay|veltrine: missing value after '--delay' (try --help)"
  "|--edgewidth=1e3|veltrine: not a number: '1e3' (try --help)"
  "|--window-id nowindow|veltrine: not a window id: 'nowindow' (try --help)"
  "|-root extra|veltrine: unknown argument 'extra' (try --help)"
  "|--wireframe=yes|veltrine: option takes no value '--wireframe=yes' (try --help)"
  "0xzz|--root|veltrine: XSCREENSAVER_WINDOW is not a window id: '0xzz' (try --help)"
)
for c in "${cases[@]}"; do
  IFS='|' read -r env args expected <<<"$c"
  rc=0
  # shellcheck disable=SC2086
  XSCREENSAVER_WINDOW=$env "$veltrine" $args >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "$args: exit code $rc, expected 1"
  [ "$(cat "$work/err")" = "$expected" ] || fail "$args: message '$(cat "$work/err")'"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$args: not one line"
  [ ! -s "$work/out" ] || fail "$args: wrote to standard output"
done

# The display check comes after the options: good options reach it and say so.
rc=0
"$veltrine" --count 3 --delay 5000 >/dev/null 2>"$work/err" || rc=$?
{ [ "$rc" -eq 1 ] && grep -qx 'veltrine: cannot open the X display' "$work/err"; } ||
  fail "good options: exit $rc, '$(cat "$work/err")'"
help=$("$veltrine" --help 2>"$work/err") || fail "--help: exit code $?"
[[ $help == "usage: veltrine "*"--count 5..300"* ]] || fail "--help prints no usage: '$help'"
[ ! -s "$work/err" ] || fail "--help wrote to standard error"
rc=0
"$veltrine" --help >/dev/full 2>"$work/err" || rc=$?
{ [ "$rc" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ]; } ||
  fail "--help to a full device: exit $rc, '$(cat "$work/err")'"
finish
