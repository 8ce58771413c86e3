#!/usr/bin/env bash
# Bad command lines: each gives its one-line message and exit code 1 before any window is
# opened, in XScreenSaver's one-dash form and in the two-dash form. No DISPLAY is set, so a
# program that tried to open a window would instead fail with a message about the display;
# a display that cannot be opened is named in the message.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
unset DISPLAY
# Two display numbers that no server holds here (no lock file, no socket), for ABSENT and
# OTHER in the cases.
free_display() {
  local n=$1
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  echo "$n"
}
absent=$(free_display $((40000 + $$ % 10000)))
other=$(free_display $((absent + 1)))

# environment (words for env) | arguments | message
cases=(
  "|--bogus|veltrine: unknown option '--bogus' (try --help)"
  "|-bogus 5|veltrine: unknown option '-bogus' (try --help)"
  "|-count 4x|veltrine: not a number: '4x' (try --help)"
  "|--delay|veltrine: missing value after '--delay' (try --help)"
  "|-delay 15ms|veltrine: not a number: '15ms' (try --help)"
  "|--edgewidth=1e3|veltrine: not a number: '1e3' (try --help)"
  "|--window-id nowindow|veltrine: not a window id: 'nowindow' (try --help)"
  "|-window 0x400001|veltrine: unknown argument '0x400001' (try --help)"
  "|-root extra|veltrine: unknown argument 'extra' (try --help)"
  "|--wireframe=yes|veltrine: option takes no value '--wireframe=yes' (try --help)"
  "|-install=yes|veltrine: option takes no value '-install=yes' (try --help)"
  "|-visual truecolour|veltrine: not a visual: 'truecolour' (try --help)"
  "|--visual|veltrine: missing value after '--visual' (try --help)"
  "|-geometry 0x480|veltrine: not a geometry: '0x480' (try --help)"
  "|--geometry=640x480+1+|veltrine: not a geometry: '640x480+1+' (try --help)"
  # X carries a position in 16 bits: a farther one would wrap to a place off every screen.
  "|-geometry 100x100+99999999+99999999|veltrine: not a geometry: '100x100+99999999+99999999' (try --help)"
  "|-geometry 64x48-32769+0|veltrine: not a geometry: '64x48-32769+0' (try --help)"
  "|-display|veltrine: missing value after '-display' (try --help)"
  "XSCREENSAVER_WINDOW=0xzz|--root|veltrine: XSCREENSAVER_WINDOW is not a window id: '0xzz' (try --help)"
  # Good options reach the display, after every check of the options; the message names
  # the display that failed, whether DISPLAY or -display names it.
  "|-count 3 -delay 5000000 -fps -install -visual TrueColor -geometry 64x48|veltrine: no display to open: DISPLAY is not set, no -display"
  "DISPLAY=:ABSENT|--root|veltrine: cannot open display ':ABSENT'"
  "DISPLAY=:OTHER|-display :ABSENT -window|veltrine: cannot open display ':ABSENT'"
  "DISPLAY=:OTHER|--display=:ABSENT.0|veltrine: cannot open display ':ABSENT.0'"
)
for c in "${cases[@]}"; do
  c=${c//ABSENT/$absent}
  c=${c//OTHER/$other}
  IFS='|' read -r env args expected <<<"$c"
  rc=0
  # shellcheck disable=SC2086
  env $env "$veltrine" $args >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "$env $args: exit code $rc, expected 1"
  [ "$(cat "$work/err")" = "$expected" ] || fail "$env $args: message '$(cat "$work/err")'"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$env $args: not one line"
  [ ! -s "$work/out" ] || fail "$env $args: wrote to standard output"
done

# The usage, on standard output with exit code 0, in either spelling; it gives the delay's
# range in microseconds.
for h in -h --help -help; do
  help=$("$veltrine" -count 7 "$h" 2>"$work/err") || fail "$h: exit code $?"
  [[ $help == "usage: veltrine "*"-display host:display.screen"*"-count 5..300"* ]] ||
    fail "$h prints no usage: '$help'"
  [[ $help == *"[-delay 1000..1000000]"* ]] || fail "$h: no microsecond range: '$help'"
  [ ! -s "$work/err" ] || fail "$h wrote to standard error"
done
# An answer that cannot be written is a failure.
for answer in --version --help; do
  rc=0
  "$veltrine" "$answer" >/dev/full 2>"$work/err" || rc=$?
  { [ "$rc" -eq 1 ] && grep -q '^veltrine: cannot write the output' "$work/err"; } ||
    fail "$answer into a full device: exit $rc, '$(cat "$work/err")'"
done
finish
