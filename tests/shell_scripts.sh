#!/usr/bin/env bash
# Every shell script of the project passes `shellcheck -x` (the settings are in .shellcheckrc).
# Usage: shell_scripts.sh SOURCE_DIR
set -euo pipefail
cd "$1"
mapfile -t scripts < <(find . \( -name build -o -name node_modules -o -name .git \) -prune -o \
  -type f \( -name '*.sh' -o -path ./.ci/run \) -print | sort)
[ ${#scripts[@]} -gt 0 ] || { echo "no shell scripts found in $1"; exit 1; }
shellcheck -x "${scripts[@]}"
echo "${#scripts[@]} shell scripts pass shellcheck -x"
