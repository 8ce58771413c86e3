#!/usr/bin/env bash
# VELTRINE_WAYLAND and VELTRINE_WEB switched off: each alone configures, and with both off the
# X11 program, the tools and their tests build without ever running wayland-scanner, esbuild
# or the WebAssembly compiler (each named as a program that does not exist), and veltrine
# links no Wayland library and says so for -wayland.
# Usage: build_switches.sh REPOSITORY_ROOT
set -euo pipefail
src=$1
# shellcheck source=test-lib.sh
source "$src/tests/test-lib.sh"
absent=(-DVELTRINE_WAYLAND_SCANNER="$work/absent/wayland-scanner"
        -DVELTRINE_ESBUILD="$work/absent/esbuild" -DVELTRINE_WASM_CXX="$work/absent/clang++")

for off in VELTRINE_WAYLAND VELTRINE_WEB; do
  if ! cmake -S "$src" -B "$work/$off" -D"$off"=OFF -DVELTRINE_BENCH=OFF >"$work/$off.log" 2>&1; then
    cat "$work/$off.log" >&2
    fail "$off=OFF does not configure"
  fi
done
grep -q 'veltrine_wayland' "$work/VELTRINE_WAYLAND/veltrine/CMakeFiles/veltrine.dir/link.txt" &&
  fail "with VELTRINE_WAYLAND=OFF, veltrine still links the Wayland platform"

both=$work/both
if ! cmake -S "$src" -B "$both" -DVELTRINE_WAYLAND=OFF -DVELTRINE_WEB=OFF "${absent[@]}" \
  >"$work/both.log" 2>&1 || ! cmake --build "$both" -j"$(nproc)" >>"$work/both.log" 2>&1; then
  tail -n 40 "$work/both.log" >&2
  fail "with both off, the build fails"
  finish
fi
for program in veltrine/veltrine tools/veltrine-trace tools/veltrine-render; do
  [ -x "$both/$program" ] || fail "with both off, $program was not built"
done
readelf -d "$both/veltrine/veltrine" | grep -q 'NEEDED.*libwayland' &&
  fail "with VELTRINE_WAYLAND=OFF, veltrine links a Wayland library"
message=$("$both/veltrine/veltrine" -wayland 2>&1) && fail "-wayland without Wayland ended with 0"
[ "$message" = "veltrine: -wayland: this veltrine was built without Wayland" ] ||
  fail "-wayland without Wayland said: $message"
finish "both switches off: configured, built and linked without Wayland"
