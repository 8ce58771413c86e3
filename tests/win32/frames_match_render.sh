#!/usr/bin/env bash
# The first frames VeltrineW32.scr shows full screen under Wine against veltrine-render's
# off-screen frames of the same size and settings. The longest frame period the settings
# allow holds each frame on the screen for a second, so a screenshot in the middle of that
# time is frame N exactly.
# Usage: frames_match_render.sh MODULE.scr NATIVE_BUILD_DIR OUTPUT_DIR
set -euo pipefail
scr=$1
render=$2/tools/veltrine-render
out=$3
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
saver_test
period=1000
frames=2
# Differing pixels allowed, in thousandths of the screen; the next frame differs far more.
allowed_per_mille=1
[ -x "$render" ] || { echo "no veltrine-render at $render"; exit 1; }
mkdir -p "$out"
read -r width height < <(xdpyinfo | sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p')
pixels=$((width * height))

# compare_case NAME "REGISTRY VALUES" "RENDER OPTIONS"
compare_case() {
  local name=$1 values=$2 options=$3 dir="$out/$1" v n
  mkdir -p "$dir"
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  for v in $values "delay=$period"; do
    wine reg add "$key" /v "${v%%=*}" /t REG_DWORD /d "${v#*=}" /f >/dev/null 2>&1
  done
  # shellcheck disable=SC2086
  "$render" --size "${width}x$height" --frames $((frames + 1)) --out "$dir" $options >/dev/null ||
    { fail "$name: veltrine-render failed"; return; }
  start_saver "$scr" || return
  capture_frames "$period" "$frames" "$dir/screen-%d.png"
  xdotool key space
  end_saver "$name" 0
  for n in $(seq "$frames"); do
    local same next
    same=$(differing_pixels "$dir/screen-$n.png" "$(printf '%s/frame-%06d.png' "$dir" "$n")")
    next=$(differing_pixels "$dir/screen-$n.png" "$(printf '%s/frame-%06d.png' "$dir" $((n + 1)))")
    echo "$name, frame $n: $same differing pixels of $pixels ($(awk -v d="$same" -v p="$pixels" 'BEGIN { printf "%.3f", 100 * d / p }')%); against frame $((n + 1)): $next"
    if [ "$(lit_pixels "$dir/screen-$n.png")" -eq 0 ]; then
      fail "$name, frame $n: nothing drawn"
    elif ! [[ "$same" =~ ^[0-9]+$ ]] || [ $((same * 1000)) -gt $((pixels * allowed_per_mille)) ]; then
      fail "$name, frame $n differs from the off-screen frame"
    fi
  done
}

compare_case defaults "" ""
compare_case spinning "count=100 objrotX=1 objrotY=1 objrotZ=1 edgewidth=2" \
  "--count 100 --rotate-x --rotate-y --rotate-z --edgewidth 2"

finish "the module's frames match the off-screen renderer's"
