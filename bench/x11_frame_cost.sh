#!/usr/bin/env bash
# Processor time per frame of veltrine at its default settings on a 1920x1080 screen, beside
# glx-clear-swap (clear and swap only), in one run on one private Xvfb. Counts the program's
# own time (all its threads, Mesa's rasteriser included) and, apart, the X server's.
# Usage: bench/x11_frame_cost.sh [BUILD-DIR] [FRAMES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
frames=${2:-300}
# shellcheck source=../scripts/screen-lib.sh
source "$root/scripts/screen-lib.sh"
start_display 1920x1080x24
server=$display_pid
hz=$(getconf CLK_TCK)

# measure NAME COMMAND...: prints milliseconds of processor time per frame.
measure() {
  local name=$1
  shift
  local before after times
  before=$(awk '{ print $14 + $15 }' "/proc/$server/stat")
  times=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null; } 2>&1 | tail -n1)
  after=$(awk '{ print $14 + $15 }' "/proc/$server/stat")
  awk -v n="$name" -v t="$times" -v s=$((after - before)) -v hz="$hz" -v f="$frames" 'BEGIN {
    split(t, p, " ")
    printf "%-16s %8.3f ms/frame (user %.2f s, system %.2f s)   X server %7.3f ms/frame\n",
           n, 1000 * (p[1] + p[2]) / f, p[1], p[2], 1000 * s / hz / f
  }'
}

echo "1920x1080, $frames frames, delay 15 ms, $(nproc) processors"
# Mesa's llvmpipe rasterises on as many threads as there are processors, and on the calling
# thread alone with LP_NUM_THREADS=0; both ways, each program twice.
for threads in default 0; do
  if [ "$threads" = default ]; then unset LP_NUM_THREADS; else export LP_NUM_THREADS=$threads; fi
  echo "llvmpipe threads: $threads"
  for _ in 1 2; do
    measure glx-clear-swap "$build/bench/glx-clear-swap" "$frames" 15
    measure veltrine "$build/x11/veltrine" --root --frames "$frames"
  done
done
