#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, the same suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows builds under Wine on a
# private virtual display. The builds go below $VELTRINE_BUILD_ROOT (default: build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${VELTRINE_BUILD_ROOT:-$root/build}
scripts/install-deps.sh
for b in native native-asan win32 win64; do scripts/build.sh "$b"; done

source scripts/wine-session.sh
logs=$(mktemp -d)
passed=0
failed=0
# run_suite NAME CTEST-ARGS...: runs one build's tests and adds up their results.
run_suite() {
  local name=$1
  shift
  echo "== tests: $name"
  ctest --test-dir "$out/$name" --output-on-failure "$@" 2>&1 | tee "$logs/$name.log" || true
  local line p f
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/$name.log" | tail -n1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  local total
  f=$(sed -E 's/.* ([0-9]+) tests failed out of.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  p=$((total - f))
  passed=$((passed + p))
  failed=$((failed + f))
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_suite native -j"$(nproc)"
run_suite native-asan -j"$(nproc)"

veltrine_start_xvfb 1024x768x24
veltrine_init_wineprefix "$out/wineprefix"
# Wine tests share one registry and one display, so they run one at a time.
run_suite win32
run_suite win64

echo "all suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
