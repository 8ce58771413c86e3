#!/usr/bin/env bash
# The Windows trace tool, run under Wine, must agree with the native one.
# shellcheck disable=SC2086 # the cases are option lists, split into words on purpose
set -euo pipefail
native_build=$1
windows_trace=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
for args in "--count 40 --frames 400" "--count 300 --frames 200 --rebuild-at 50,120" "--count 5 --frames 400"; do
  "$native_build/tools/veltrine-trace" $args >"$dir/native"
  "$(dirname "$0")/../scripts/wine-exec.sh" "$windows_trace" $args | tr -d '\r' >"$dir/windows"
  echo "$args: $("$native_build/tests/trace-compare" "$dir/native" "$dir/windows")" || status=1
  "$native_build/tests/trace-compare" "$dir/native" "$dir/windows" >/dev/null || status=1
done
exit $status
