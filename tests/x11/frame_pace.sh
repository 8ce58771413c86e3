#!/usr/bin/env bash
# -delay is in microseconds: the time per frame follows it at two delays, the default 15000
# and 45000, given in either dash form. The time per frame is the difference of runs of two
# lengths (which removes the start and the end), from the quickest run of each length.
# shellcheck source=../../scripts/screen-lib.sh
source "$(dirname "$0")/../../scripts/screen-lib.sh"
x11_test "$@"
start_x11_display 320x240x24
open_test_window 64x48+0+0
short=10
long=50

# run_ms FRAMES ARGS...: milliseconds that veltrine takes for that many frames; fails when
# veltrine does.
run_ms() {
  local frames=$1 start end
  shift
  start=$(date +%s%N)
  timeout 60 "$veltrine" -window-id "$win" -frames "$frames" "$@" >&2 || return 1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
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
  # The quickest of four runs of each length: a loaded machine only ever adds time, to the
  # start as much as to the frames.
  a=
  b=
  for _ in 1 2 3 4; do
    # shellcheck disable=SC2086
    if ! { ms_short=$(run_ms "$short" $args) && ms_long=$(run_ms "$long" $args); }; then
      fail "${args:-no -delay}: veltrine failed"
      continue 2
    fi
    { [ -z "$a" ] || [ "$ms_short" -lt "$a" ]; } && a=$ms_short
    { [ -z "$b" ] || [ "$ms_long" -lt "$b" ]; } && b=$ms_long
  done
  per=$(((b - a) * 1000 / (long - short)))
  per_frame[$expected]=$per
  echo "${args:-no -delay}: $per microseconds per frame ($short frames in $a ms, $long in $b ms; expected $expected)"
  # Never faster than the delay, allowing for the clock's steps; not much slower either.
  [ "$per" -ge $((expected * 9 / 10)) ] || fail "${args:-no -delay}: $per us per frame, faster than $expected"
  [ "$per" -le $((expected * 3 / 2 + 5000)) ] || fail "${args:-no -delay}: $per us per frame, far slower than $expected"
done
# Three times the delay is about three times the time per frame.
[ ${#per_frame[@]} -eq 2 ] || finish
ratio=$((per_frame[45000] * 100 / per_frame[15000]))
echo "45000 against 15000: ${ratio}% of the time per frame"
{ [ "$ratio" -ge 240 ] && [ "$ratio" -le 360 ]; } || fail "the time per frame does not follow -delay: ${ratio}%"
finish
