#!/usr/bin/env bash
# veltrine -wayland keeps to its delay and to the compositor's frame callbacks: frames come
# one delay apart, no faster than the outputs refresh (60 Hz on sway's headless outputs) when
# the delay is shorter, and between frames it waits without using the processor.
set -euo pipefail
# shellcheck source=sway-lib.sh
source "$(dirname "$0")/sway-lib.sh"
wayland_test "$@"
start_sway "800x600 0 0" "640x480 800 0"

# -delay (microseconds) | -frames | least and most seconds the run may take
cases=(
  "100000|11|0.95|3"
  "1000|61|0.9|4"
)
for c in "${cases[@]}"; do
  IFS='|' read -r delay frames least most <<<"$c"
  start=$(date +%s.%N)
  timeout 30 "$veltrine" -wayland -delay "$delay" -frames "$frames" || fail "-delay $delay: veltrine failed"
  took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }')
  echo "-delay $delay -frames $frames: $took s"
  awk -v t="$took" -v lo="$least" -v hi="$most" 'BEGIN { exit !(t >= lo && t <= hi) }' ||
    fail "-delay $delay: $frames frames took $took s, not $least to $most"
done

# One frame a second: between frames it sleeps.
"$veltrine" -wayland -delay 1000000 &
running=$!
track "$running"
wait_lit_output HEADLESS-1 || fail "nothing drawn"
before=$(cpu_ticks "$running")
sleep 3
used=$(($(cpu_ticks "$running") - before))
ticks=$(getconf CLK_TCK)
echo "one frame a second: $used clock ticks of processor time in 3 s ($ticks a second)"
[ "$used" -le $((ticks / 2)) ] || fail "it used $used ticks in 3 s between frames"
kill "$running"
wait "$running" 2>/dev/null || true
finish
