#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, the same suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows builds under Wine on a
# private virtual display. The builds go below $VELTRINE_BUILD_ROOT (default: build/); the
# logs and everything else temporary go when it ends. `test.sh native` builds and tests the
# native builds alone, and installs only what they need, for a system without Wine.
# `test.sh BUILD CTEST-ARGUMENTS...` builds one build and runs the tests that the arguments
# select, with what the whole suite gives them.
set -euo pipefail
usage() {
  cat <<'USAGE'
usage: scripts/test.sh [native]
       scripts/test.sh BUILD [ctest arguments...]
Alone: every build and every test; `native`: the native builds alone (native and
native-asan), for a system without Wine. BUILD (native, native-asan, win32 or win64) with
ctest arguments, or any but native alone: that build's tests that the arguments select, for
example `scripts/test.sh win32 -R palette` or `scripts/test.sh native -L unit`, on the
private display and in the Wine prefix that the whole suite uses.
USAGE
}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${VELTRINE_BUILD_ROOT:-$root/build}
what=${1:-all}
[ $# -eq 0 ] || shift
case "$what" in
  all) builds=(native native-asan win32 win64) ;;
  native) builds=(native native-asan) ;;
  native-asan | win32 | win64) builds=("$what") ;;
  -h | --help) usage; exit 0 ;;
  *) usage >&2; exit 2 ;;
esac
# one: the build whose tests test.sh BUILD CTEST-ARGUMENTS runs; a Windows build's tests
# compare with the native build, which is built too.
one=
if [ $# -gt 0 ] || [ ${#builds[@]} -eq 1 ]; then
  [ "$what" != all ] || { usage >&2; exit 2; }
  one=$what
  builds=("$one")
  [[ "$one" != win* ]] || builds=(native "$one")
fi
deps=native
[[ "${builds[*]}" != *win* ]] || deps=all
scripts/install-deps.sh "$deps"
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
    ! grep -q '^No tests were found' "$log" || echo "test.sh: no test of $name matches: $*" >&2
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

# GCC up to 13 reads the two words before a dynamic TLS block as a header that glibc has not
# written since 2.25, when the block lands 16 bytes into a page; the leak checker then scans
# wherever they point and dies. Mesa's drivers hold such blocks. Without the interception
# the blocks are still scanned, as the heap memory they are.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# wine_session: the private display and the Wine prefix of the Windows builds' tests.
wine_session() {
  start_display 1024x768x24
  init_wineprefix "$out/wineprefix"
}
if [ -z "$one" ]; then
  run_suite native -j"$(nproc)"
  run_suite native-asan -j"$(nproc)"
  if [ "$what" = all ]; then
    wine_session
    # Wine tests share one registry and one display, so they run one at a time.
    run_suite win32
    run_suite win64
  fi
elif [[ "$one" == win* ]]; then
  wine_session
  run_suite "$one" "$@"
else
  # The native tests make their own displays and, as root, the Wayland compositor's user; a
  # -j among the arguments comes later and counts.
  run_suite "$one" -j"$(nproc)" "$@"
fi

summary="$passed passed, $failed failed"
[ "$skipped" -eq 0 ] || summary+=", $skipped skipped"
if [ -n "$one" ]; then
  echo "$one: $summary"
else
  echo "all suites: $summary"
fi
[ "$failed" -eq 0 ]
