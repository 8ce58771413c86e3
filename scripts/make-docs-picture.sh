#!/usr/bin/env bash
# Makes docs/veltrine.gif, the README's picture: the first 240 frames of the animation at
# 400x300 with the default settings; every 4th frame, each shown for the 60 ms that four
# frames take at the default delay of 15 ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${VELTRINE_BUILD_ROOT:-$root/build}
cmake --preset native -B "$out/native" >/dev/null
cmake --build "$out/native" --target veltrine-render >/dev/null
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
"$out/native/tools/veltrine-render" --size 400x300 --frames 240 --every 4 --out "$frames"
convert -delay 6 -loop 0 "$frames"/frame-*.png -layers Optimize docs/veltrine.gif
