#!/usr/bin/env bash
# Runs one Windows program under Wine on a virtual screen of 8 bits per pixel, in the given
# prefix, as CTest runs the others; the program's exit code is the test's.
# Usage: eight_bit_screen.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
prefix=$1
shift
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
start_display 800x600x8
# The program skips its 8-bit cases on any other screen, so a wrong depth must fail here.
depth=$(xdpyinfo | sed -nE 's/^ *depth of root window: *([0-9]+) planes.*/\1/p')
[ "$depth" = 8 ] || { echo "the virtual screen has depth '$depth', not 8" >&2; exit 1; }
init_wineprefix "$prefix"
timeout 120 "$(dirname "$0")/../../scripts/wine-exec.sh" "$@"
