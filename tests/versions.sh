#!/usr/bin/env bash
# Every program prints its name and the project's one version on standard output, alone,
# and ends with exit code 0, also after other options.
# Usage: versions.sh VERSION PROGRAM...
set -euo pipefail
version=$1
shift
fail=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for program in "$@"; do
  name=$(basename "$program")
  # Every program takes --count with a value, which must not change the answer.
  for before in "" "--count 40"; do
    code=0
    # shellcheck disable=SC2086
    out=$("$program" $before --version 2>"$err") || code=$?
    if [ "$code" -ne 0 ] || [ "$out" != "$name $version" ] || [ -s "$err" ]; then
      echo "FAIL: $name $before --version: exit $code, stdout '$out', stderr '$(cat "$err")'"
      fail=1
    fi
  done
done
[ $fail -eq 0 ] && echo "versions: $* print $version"
exit $fail
