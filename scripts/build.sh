#!/usr/bin/env bash
# Configures and builds one of the project's builds with its CMake preset (CMakePresets.json).
set -euo pipefail
usage() {
  cat <<'USAGE'
usage: scripts/build.sh NAME [extra cmake arguments]
Configures and builds one build with its CMake preset, NAME one of:
  native       Linux: the tools, veltrine, the tests and the benchmarks
  native-asan  the same with AddressSanitizer and UndefinedBehaviorSanitizer
  win32        32-bit Windows (VeltrineW32.scr, the product) with MinGW-w64
  win64        64-bit Windows with MinGW-w64
The builds go to $VELTRINE_BUILD_ROOT/NAME (default: build/NAME in the checkout).
USAGE
}
if [ $# -eq 0 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
  usage
  exit 0
fi
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
shift
out=${VELTRINE_BUILD_ROOT:-$root/build}
args=()
case "$name" in
  native | native-asan) ;;
  # The Windows builds' tests compare with the native build beside them.
  win32 | win64) args=(-DVELTRINE_NATIVE_BUILD="$out/native") ;;
  *)
    echo "build.sh: unknown build '$name'" >&2
    usage >&2
    exit 2
    ;;
esac
cd "$root"
cmake --preset "$name" -B "$out/$name" "${args[@]}" "$@" >/dev/null
cmake --build "$out/$name" -j"$(nproc)"
