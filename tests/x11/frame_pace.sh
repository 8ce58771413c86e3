#!/usr/bin/env bash
# -delay is in microseconds: the time per frame follows it at two delays, the default 15000
# and 45000, given in either dash form, and frames never come in a burst to catch up after
# a late one. The times are those of the finished buffer swaps, so the program's start and
# end, which a loaded machine stretches at random, take no part.
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
[ -n "${VELTRINE_SWAP_CLOCK:-}" ] || { echo "FAIL: VELTRINE_SWAP_CLOCK names no library"; exit 1; }
start_x11_display 320x240x24
open_test_window 64x48+0+0
frames=30

# swap_times [--stall] ARGS...: veltrine draws $frames frames; prints the swap times in
# microseconds. --stall stops the program for 300 ms once it draws, so that frames come late.
swap_times() {
  local stall=false pid program rc=0
  [ "${1:-}" != --stall ] || { stall=true; shift; }
  rm -f "$work/swaps"
  VELTRINE_SWAP_LOG=$work/swaps LD_PRELOAD="$VELTRINE_SWAP_CLOCK${LD_PRELOAD:+ $LD_PRELOAD}" \
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 \
    timeout 60 "$veltrine" -window-id "$win" -frames "$frames" "$@" >&2 &
  pid=$!
  if $stall; then
    for _ in $(seq 100); do [ -s "$work/swaps" ] && break; sleep 0.05; done
    program=$(descendant_named "$pid" veltrine) || return 1
    kill -STOP "$program"
    sleep 0.3
    kill -CONT "$program"
  fi
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || return 1
  cat "$work/swaps"
}

# pace PERIOD: from swap times, "PER EARLY": the mean time per frame after the first frame
# (which may come late and be followed at once by the second), and how many microseconds
# frames came at the most ahead of what the delay allows: after any frame, the k-th frame
# after it comes no sooner than k - 1 periods later, whatever came late in between.
pace() {
  awk -v period="$1" '
    { t[NR] = $1 }
    END {
      if (NR < 3) { print "0 0"; exit }
      early = 0
      for (j = 1; j < NR; j++)
        for (k = j + 1; k <= NR; k++) {
          e = (k - j - 1) * period - (t[k] - t[j])
          if (e > early) early = e
        }
      printf "%d %d\n", (t[NR] - t[2]) / (NR - 2), early
    }'
}

# expected microseconds per frame | arguments
cases=(
  "15000|"
  "15000|-delay 15000"
  "45000|--delay=45000"
)
declare -A per_frame
for c in "${cases[@]}"; do
  IFS='|' read -r expected args <<<"$c"
  name=${args:-no -delay}
  # The quickest of three runs: a loaded machine only ever adds time.
  best=
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    times=$(swap_times $args) || { fail "$name: veltrine failed"; continue 2; }
    [ "$(wc -l <<<"$times")" -eq "$frames" ] || { fail "$name: $(wc -l <<<"$times") swaps, not $frames"; continue 2; }
    read -r per early <<<"$(pace "$expected" <<<"$times")"
    # A microsecond's rounding in the program's timer arithmetic is no burst.
    [ "$early" -le 1000 ] || fail "$name: frames came $early us sooner than the delay allows"
    { [ -z "$best" ] || [ "$per" -lt "$best" ]; } && best=$per
  done
  per_frame[$expected]=$best
  echo "$name: $best microseconds per frame (expected $expected)"
  # Never faster than the delay, allowing for the clock's steps; not much slower either.
  [ "$best" -ge $((expected * 9 / 10)) ] || fail "$name: $best us per frame, faster than $expected"
  [ "$best" -le $((expected * 3 / 2 + 5000)) ] || fail "$name: $best us per frame, far slower than $expected"
done
# After a stall the frames go on at the delay from where they are, without a burst.
times=$(swap_times --stall) || fail "stalled: veltrine failed"
read -r _ early <<<"$(pace 15000 <<<"$times")"
echo "after a stall of 300 ms: frames at most $early us sooner than the delay allows"
[ "$early" -le 1000 ] || fail "after a stall, frames came $early us sooner than the delay allows"

# Three times the delay is about three times the time per frame.
[ ${#per_frame[@]} -eq 2 ] || finish
ratio=$((per_frame[45000] * 100 / per_frame[15000]))
echo "45000 against 15000: ${ratio}% of the time per frame"
{ [ "$ratio" -ge 240 ] && [ "$ratio" -le 360 ]; } || fail "the time per frame does not follow -delay: ${ratio}%"
finish
