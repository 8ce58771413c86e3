#!/usr/bin/env bash
# Runs one Windows program under Wine for CTest; the display and prefix come from the
# environment that scripts/screen-lib.sh prepared (init_wineprefix).
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec wine "$@"
