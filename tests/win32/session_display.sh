#!/usr/bin/env bash
# Runs before the Windows tests that use the session's display, and says plainly when there
# is none to use; scripts/test.sh gives them one, and the Wine prefix.
# Usage: session_display.sh BUILD
set -euo pipefail
# shellcheck source=../../scripts/screen-lib.sh
source "$(dirname "$0")/../../scripts/screen-lib.sh"
how="scripts/test.sh $1 [ctest arguments] starts a virtual display and the Wine prefix, then runs the tests"
if [ -z "${DISPLAY:-}" ]; then
  echo "DISPLAY is unset: the Windows tests run under Wine on an X display; $how" >&2
  exit 1
fi
if ! display_reachable; then
  echo "the X display DISPLAY=$DISPLAY does not answer: the Windows tests run under Wine on it; $how" >&2
  exit 1
fi
echo "Wine tests on display $DISPLAY, in the prefix ${WINEPREFIX:-~/.wine (WINEPREFIX is unset)}"
