#!/usr/bin/env bash
# Configures and builds one of the project's builds: native, native-asan, win32 or win64.
# Usage: scripts/build.sh NAME [extra cmake arguments]; the builds go below
# $VELTRINE_BUILD_ROOT (default: build/ in the checkout).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=$1
out=${VELTRINE_BUILD_ROOT:-$root/build}
shift
args=()
case "$name" in
  native) ;;
  native-asan) args=(-DVELTRINE_SANITIZE=ON -DVELTRINE_BENCH=OFF) ;;
  win32) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake"
               -DVELTRINE_NATIVE_BUILD="$out/native") ;;
  win64) args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake"
               -DVELTRINE_NATIVE_BUILD="$out/native") ;;
  *) echo "build.sh: unknown build '$name'" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$out/$name" -G Ninja "${args[@]}" "$@" >/dev/null
cmake --build "$out/$name" -j"$(nproc)"
