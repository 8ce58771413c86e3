#!/usr/bin/env bash
# Every test of a build has a label of one of the kinds by which `ctest -L` chooses tests.
# Usage: test_labels.sh CTEST BUILD_DIR
set -euo pipefail
ctest=$1
build=$2
kinds='^(unit|screen|wine|wayland|web|package|fuzz)$'
total=$("$ctest" --test-dir "$build" -N | sed -nE 's/^Total Tests: ([0-9]+)$/\1/p')
[ "${total:-0}" -gt 0 ] || { echo "FAIL: ctest lists no tests in $build"; exit 1; }
# Those that no label of a kind leaves out.
unlabelled=$("$ctest" --test-dir "$build" -N -LE "$kinds" | sed -nE 's/^ *Test +#[0-9]+: //p')
if [ -n "$unlabelled" ]; then
  echo "FAIL: tests with none of the labels $kinds:"
  echo "$unlabelled"
  exit 1
fi
echo "all $total tests have a label"
