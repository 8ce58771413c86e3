#!/usr/bin/env bash
# -delay is in microseconds: the time per frame, measured as the difference of two runs of
# different lengths (which removes the start and the end), follows it at two delays, the
# default 15000 and 45000, each given in one of the two dash forms.
# shellcheck source=../../scripts/screen-lib.sh
source "$(dirname "$0")/../../scripts/screen-lib.sh"
x11_test "$@"
start_x11_display 320x240x24
open_test_window 64x48+0+0
short=10
long=40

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
  # The middle one of three tries, so that one run slowed by a loaded machine does not count.
  tries=()
  for _ in 1 2 3; do
    # shellcheck disable=SC2086
    if ! { a=$(run_ms "$short" $args) && b=$(run_ms "$long" $args); }; then
      fail "${args:-no -delay}: veltrine failed"
      continue
    fi
    tries+=($(((b - a) * 1000 / (long - short))))
  done
  [ ${#tries[@]} -eq 3 ] || continue
  median=$(printf '%s\n' "${tries[@]}" | sort -n | sed -n 2p)
  per_frame[$expected]=$median
  echo "${args:-no -delay}: $median microseconds per frame (tries: ${tries[*]}; expected $expected)"
  # Never faster than the delay, allowing for the clock's steps; not much slower either.
  [ "$median" -ge $((expected * 9 / 10)) ] || fail "${args:-no -delay}: $median us per frame, faster than $expected"
  [ "$median" -le $((expected * 3 / 2 + 5000)) ] || fail "${args:-no -delay}: $median us per frame, far slower than $expected"
done
# Three times the delay is about three times the time per frame.
[ ${#per_frame[@]} -eq 2 ] || finish
ratio=$((per_frame[45000] * 100 / per_frame[15000]))
echo "45000 against 15000: ${ratio}% of the time per frame"
{ [ "$ratio" -ge 240 ] && [ "$ratio" -le 360 ]; } || fail "the time per frame does not follow -delay: ${ratio}%"
finish
