#!/usr/bin/env bash
# Two clean builds of the Windows module from the same sources give the same bytes, though
# the sources and the build folders lie at other paths and the builds run at other times;
# the PE header carries no link time.
# Usage: module_reproducible.sh SOURCE_DIR TOOLCHAIN_FILE BUILD_TYPE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../test-lib.sh
source "$here/../test-lib.sh"
src=$1
toolchain=$2
build_type=$3

# copy_sources DEST: the checkout's files as git sees them (tracked or new, not ignored),
# or, without git, everything but the build folder.
copy_sources() {
  mkdir -p "$1"
  if git -C "$src" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
      tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$1"
  else
    tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$1"
  fi
}

# build_module SOURCES BUILD: configures a fresh build and builds the module alone.
build_module() {
  if ! { cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE="$build_type" -DVELTRINE_TESTS=OFF -DVELTRINE_BENCH=OFF >"$2.log" 2>&1 &&
    cmake --build "$2" --target VeltrineW32 >>"$2.log" 2>&1; }; then
    cat "$2.log"
    fail "the build in $2 failed"
    return 1
  fi
}

copy_sources "$work/one/src"
copy_sources "$work/second-place/sources/veltrine"
build_module "$work/one/src" "$work/one/build" || finish
build_module "$work/second-place/sources/veltrine" "$work/second-place/b" || finish
a=$work/one/build/VeltrineW32.scr
b=$work/second-place/b/VeltrineW32.scr
echo "module: $(stat -c %s "$a") bytes, sha256 $(sha256sum <"$a" | cut -d' ' -f1)"
cmp "$a" "$b" || fail "two clean builds gave different modules"

# The COFF header's TimeDateStamp: 4 bytes, 8 bytes after the PE signature.
pe=$(od -An -t u4 -j 60 -N 4 "$a" | tr -d ' ')
[ "$(od -An -c -j "$pe" -N 4 "$a" | tr -d ' ')" = 'PE\0\0' ] || fail "no PE header at $pe"
stamp=$(od -An -t u4 -j $((pe + 8)) -N 4 "$a" | tr -d ' ')
[ "$stamp" = 0 ] || fail "the PE header carries the time stamp $stamp"
for path in "$work" "$src"; do
  if grep -qaF "$path" "$a"; then fail "the module names the folder $path"; fi
done
finish
