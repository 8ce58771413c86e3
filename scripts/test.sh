#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, the same suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows builds under Wine on a
# private virtual display. The builds go below $VELTRINE_BUILD_ROOT (default: build/); the
# logs and everything else temporary go when it ends. `test.sh native` builds and tests the
# native builds alone, and installs only what they need, for a system without Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${VELTRINE_BUILD_ROOT:-$root/build}
what=${1:-all}
case "$what" in
  all) builds=(native native-asan win32 win64) ;;
  native) builds=(native native-asan) ;;
  *) echo "usage: scripts/test.sh [native]" >&2; exit 2 ;;
esac
scripts/install-deps.sh "$what"
for b in "${builds[@]}"; do scripts/build.sh "$b"; done

# shellcheck source=screen-lib.sh
source scripts/screen-lib.sh
passed=0
failed=0
skipped=0
# run_suite NAME CTEST-ARGS...: runs one build's tests and adds up their results; CTest
# counts a skipped test as passed, so those are taken out and named apart.
run_suite() {
  local name=$1 log=$work/$1.log line total f s
  shift
  echo "== tests: $name"
  ctest --test-dir "$out/$name" --output-on-failure "$@" 2>&1 | tee "$log" || true
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n1) || true
  if [ -z "$line" ]; then
    failed=$((failed + 1))
    return
  fi
  f=$(sed -E 's/.* ([0-9]+) tests failed out of.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  s=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log") || true
  passed=$((passed + total - f - s))
  failed=$((failed + f))
  skipped=$((skipped + s))
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_suite native -j"$(nproc)"
run_suite native-asan -j"$(nproc)"

if [ "$what" = all ]; then
  start_display 1024x768x24
  init_wineprefix "$out/wineprefix"
  # Wine tests share one registry and one display, so they run one at a time.
  run_suite win32
  run_suite win64
fi

if [ "$skipped" -gt 0 ]; then
  echo "all suites: $passed passed, $failed failed, $skipped skipped"
else
  echo "all suites: $passed passed, $failed failed"
fi
[ "$failed" -eq 0 ]
