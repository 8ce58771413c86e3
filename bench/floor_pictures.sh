#!/usr/bin/env bash
# glx-draw-table, the floor that x11_frame_cost.sh measures veltrine against, leaves on the
# root window the very picture that veltrine --root leaves after as many frames, on screens
# narrower and wider than 4:3; its own check of its frame against the renderer's passes.
# Usage: floor_pictures.sh VELTRINE GLX-DRAW-TABLE TEST-WINDOW
set -euo pipefail
# shellcheck source=../tests/test-lib.sh
source "$(dirname "$0")/../tests/test-lib.sh"
veltrine=$1
table=$2
# shellcheck disable=SC2034 # keep_display_open's program
test_window=$3
frames=7

# screen size | count
cases=(
  "1920x1080|300"
  "2560x1080|40"
  "1024x768|40"
  "1280x1024|300"
  "600x800|40"
)
for c in "${cases[@]}"; do
  IFS='|' read -r size count <<<"$c"
  start_x11_display "${size}x24"
  if timeout 60 "$table" "$frames" 1 "$count" 2>"$work/table.err"; then
    capture root "$work/table.png"
  else
    fail "$size count $count: glx-draw-table failed: $(cat "$work/table.err")"
  fi
  timeout 60 "$veltrine" --root --count "$count" --frames "$frames" --delay 1 ||
    fail "$size count $count: veltrine failed"
  capture root "$work/veltrine.png"
  lit=$(lit_pixels "$work/veltrine.png")
  [ "$lit" -gt 0 ] || fail "$size count $count: veltrine's picture is black"
  if [ -e "$work/table.png" ]; then
    diff=$(differing_pixels "$work/table.png" "$work/veltrine.png")
    echo "$size count $count: $diff pixels differ ($lit lit)"
    [ "$diff" -eq 0 ] || fail "$size count $count: $diff pixels differ from veltrine's"
  fi
  rm -f "$work/table.png"
done
finish
