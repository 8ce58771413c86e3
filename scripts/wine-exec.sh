#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest; the display and prefix come from the
# environment that scripts/screen-lib.sh prepared (init_wineprefix). A start that Wine itself
# failed is made once more.
set -euo pipefail
# shellcheck source=screen-lib.sh
source "$(dirname "$0")/screen-lib.sh"
wine_environment
for attempt in first second; do
  code=0
  wine "$@" 2> >(tee "$work/errors" >&2) || code=$?
  [ "$code" -ne 0 ] && [ "$attempt" = first ] || exit "$code"
  sleep 0.2 # for what tee has yet to copy
  wine_start_failed "$work/errors" || exit "$code"
  echo "Wine did not start $1; starting it again" >&2
done
