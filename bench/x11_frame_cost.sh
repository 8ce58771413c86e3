#!/usr/bin/env bash
# Processor time per frame of veltrine --root beside three others drawing the same screen at
# the same settings: glx-clear-swap (clear and swap only), glx-draw-table (the same table drawn
# by a minimal GLX program, which first checks that its picture is veltrine's) and
# VeltrineW32.scr under Wine. Each cost is the difference of two runs of different lengths,
# so that start-up drops out; every repetition runs all four, and the ratios of veltrine to
# each are printed with their minimum and median over repetitions.
# A program's time is that of all its threads (Mesa's rasteriser included), not the X server's.
# LP_NUM_THREADS, when set, reaches all four; unset, veltrine and its floors choose alike.
# The module runs in a Wine prefix and server of the benchmark's own; a run of it that ends
# before its time is run again, and a cost that cannot be measured shows as n/a.
# Usage: bench/x11_frame_cost.sh [NATIVE-BUILD [WIN32-BUILD [REPETITIONS]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=${1:-$root/build/native}
scr=${2:-$root/build/win32}/VeltrineW32.scr
repetitions=${3:-5}
sizes=(1920x1080 3840x2160)
counts=(40 300)
# Run lengths: frames of the native programs, seconds of the Windows module.
short_frames=100
long_frames=400
short_seconds=3
long_seconds=9
hz=$(getconf CLK_TCK)
keeper=$native/tests/x11/x11-test-window
for p in "$native/veltrine/veltrine" "$native/bench/glx-draw-table" "$native/bench/glx-clear-swap" \
  "$keeper" "$scr"; do
  [ -e "$p" ] || { echo "x11_frame_cost: $p is missing; build native and win32 first" >&2; exit 2; }
done

# shellcheck source=../scripts/screen-lib.sh
source "$root/scripts/screen-lib.sh"

# run_native FRAMES PROGRAM ARGS...: "processor-seconds wall-seconds" of one run, with
# FRAMES in the arguments standing for the run's length. A run that fails (glx-draw-table
# fails when its picture is not veltrine's) ends the benchmark with what it said.
run_native() {
  local frames=$1 start end times err=$work/native.err
  shift
  start=$(date +%s.%N)
  if ! times=$( { TIMEFORMAT='%3U %3S'; time "${@//FRAMES/$frames}" >/dev/null 2>"$err"; } 2>&1); then
    echo "x11_frame_cost: $1 failed: $(cat "$err")" >&2
    exit 1
  fi
  end=$(date +%s.%N)
  awk -v t="$times" -v s="$start" -v e="$end" 'BEGIN { split(t, p, " "); print p[1] + p[2], e - s }'
}

# native_cost PROGRAM ARGS...: "processor-ms wall-ms" per frame from a short and a long run.
native_cost() {
  local a b
  a=$(run_native "$short_frames" "$@")
  b=$(run_native "$long_frames" "$@")
  awk -v a="$a" -v b="$b" -v n=$((long_frames - short_frames)) 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    printf "%.4f %.4f\n", 1000 * (y[1] - x[1]) / n, 1000 * (y[2] - x[2]) / n
  }'
}

# run_wine SECONDS: "processor-seconds frames-per-second" of one run of the module, the
# module's own process only (fields 14 and 15 of its stat), its frame rate from Wine's trace
# of the swaps after the first. A module that ends before its time is run again, twice at
# most; then the run gives "nan 0".
run_wine() {
  local log=$work/wine.log pid ticks attempt
  for attempt in 1 2 3; do
    WINEDEBUG=-all,+fps wine "$scr" /s 2>"$log" &
    pid=$!
    sleep "$1"
    # A process that has ended but not been waited for is still listed, as a zombie.
    ticks=$(awk '$3 != "Z" { print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || ticks=
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -n "$ticks" ]; then
      awk -v t="$ticks" -v hz="$hz" -F'approx ' '/fps:/ && NF > 1 {
        split($2, p, "fps"); if (++n > 1) { sum += p[1]; k++ }
      } END { printf "%.3f %.3f\n", t / hz, k ? sum / k : 0 }' "$log"
      return
    fi
    echo "x11_frame_cost: VeltrineW32 ended within $1 s (attempt $attempt of 3)" >&2
  done
  echo "nan 0"
}

# wine_cost: "processor-ms frames-per-second" per frame from a short and a long run; the
# frames between the two are the long run's rate times the difference of their lengths.
wine_cost() {
  local a b
  a=$(run_wine "$short_seconds")
  b=$(run_wine "$long_seconds")
  awk -v a="$a" -v b="$b" -v d=$((long_seconds - short_seconds)) 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    if (x[2] + 0 <= 0 || y[2] + 0 <= 0) { print "nan 0"; exit }
    printf "%.4f %.2f\n", 1000 * (y[1] - x[1]) / (y[2] * d), y[2]
  }'
}

# measure PROGRAM COUNT: the cost of one of the four programs, as native_cost or wine_cost.
programs=(veltrine table clear wine)
measure() {
  case $1 in
    veltrine) native_cost "$native/veltrine/veltrine" --root --count "$2" --frames FRAMES ;;
    table) native_cost "$native/bench/glx-draw-table" FRAMES 15 "$2" ;;
    clear) native_cost "$native/bench/glx-clear-swap" FRAMES 15 ;;
    wine) wine_cost ;;
  esac
}

# spread FILE COLUMN [UNIT]: "min median" of one column, over its numbers only, each followed
# by UNIT; "n/a n/a" when it holds none.
spread() {
  cut -d' ' -f"$2" "$1" | { grep -E '^-?[0-9]+([.][0-9]*)?$' || true; } | sort -g |
    awk -v unit="${3:-}" '{ v[NR] = $1 } END {
      if (NR == 0) { print "n/a n/a"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.3f%s %.3f%s\n", v[1], unit, m, unit
    }'
}

echo "$repetitions paired repetitions, delay 15 ms, $(nproc) processors," \
  "LP_NUM_THREADS ${LP_NUM_THREADS:-unset, so each program chooses}"
for size in "${sizes[@]}"; do
  start_display "${size}x24"
  server=$display_pid
  # One client stays connected off-screen, so that the server never resets between runs.
  "$keeper" 1x1+9000+9000 >/dev/null 2>&1 &
  keeper_pid=$!
  track "$keeper_pid"
  init_wineprefix "$root/build/bench-wineprefix"
  # A persistent server, so that both runs of the module start alike; one that an earlier
  # run left behind in this prefix goes first.
  end_wineserver "$WINEPREFIX"
  wineserver -p
  run_wine 2 >/dev/null
  for count in "${counts[@]}"; do
    wine reg add 'HKCU\Software\VeltrineW32' /v count /t REG_DWORD /d "$count" /f >/dev/null 2>&1
    results=$work/results
    : >"$results"
    for r in $(seq "$repetitions"); do
      # Each repetition starts with the next program, so that none always runs first.
      declare -A cost=()
      for i in 0 1 2 3; do
        p=${programs[(i + r) % 4]}
        cost[$p]=$(measure "$p" "$count")
      done
      read -r v vw <<<"${cost[veltrine]}"
      read -r t _ <<<"${cost[table]}"
      read -r c _ <<<"${cost[clear]}"
      read -r w fps <<<"${cost[wine]}"
      # Columns: the three ratios, then each program's own ms per frame, then rates. A cost
      # that is no positive number gives no ratio.
      awk -v v="$v" -v t="$t" -v c="$c" -v w="$w" -v vw="$vw" -v fps="$fps" '
        function ratio(a, b) { return (a + 0 > 0 && b + 0 > 0) ? sprintf("%.4f", a / b) : "nan" }
        BEGIN {
          printf "%s %s %s %s %s %s %s %s %s\n", ratio(v, w), ratio(v, t), ratio(v, c), v, t, c,
            w, vw, fps
        }' >>"$results"
    done
    echo "$size, count $count:"
    read -r min med < <(spread "$results" 1 x)
    echo "  veltrine / VeltrineW32 under Wine   min ${min}  median ${med}"
    read -r min med < <(spread "$results" 2 x)
    echo "  veltrine / glx-draw-table            min ${min}  median ${med}"
    read -r min med < <(spread "$results" 3 x)
    echo "  veltrine / glx-clear-swap            min ${min}  median ${med}"
    echo "  processor ms per frame (min, median): veltrine $(spread "$results" 4)," \
      "glx-draw-table $(spread "$results" 5), glx-clear-swap $(spread "$results" 6)," \
      "VeltrineW32 $(spread "$results" 7)"
    echo "  wall ms per frame of veltrine (period 15): $(spread "$results" 8);" \
      "frames per second of VeltrineW32: $(spread "$results" 9)"
  done
  end_wineserver "$WINEPREFIX"
  kill "$keeper_pid" "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
done
