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
  [ "$code" -ne 0 ] && [ "$attempt" = first ] && wine_start_failed "$work/errors" "$1" ||
    exit "$code"
done
