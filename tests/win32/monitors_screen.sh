#!/usr/bin/env bash
# VeltrineW32.scr full screen on two monitors of different sizes side by side, under Wine on
# Xephyr nested in Xvfb (two Xinerama heads, RandR off, so that Wine reports both monitors):
# in both rendering modes each monitor's rectangle holds one whole chain, centred, that is
# the off-screen renderer's frame of that monitor's size, and nothing is lit off the monitors.
# The longest frame period the settings allow holds each frame on the screen for a second, so
# a screenshot in the middle of that time is frame N exactly.
# Wine 10 shows Windows programs only the first head of a server without RandR (its display
# settings take no mode for the others), so there the checks follow the monitors that Wine
# reports, as the saver sees them, and say so; the saver's window then covers only those, and
# the rest of the X screen is not the saver's to paint.
# Usage: monitors_screen.sh MODULE.scr NATIVE_BUILD_DIR OUTPUT_DIR PREFIX MONITOR_REPORT.exe
set -euo pipefail
scr=$1
render=$2/tools/veltrine-render
out=$3
prefix=$4
report=$5
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
saver_test
period=1000
frames=2
monitors=(1280x1024+0+0 1920x1080+1280+0)
[ -x "$render" ] || { echo "no veltrine-render at $render"; exit 1; }
command -v Xephyr >/dev/null || { echo "Xephyr is missing (scripts/install-deps.sh)"; exit 1; }
mkdir -p "$out"

# The Xephyr of the platform notes on an Xvfb of its own; without resets, so that the screen
# stays as it is between the Wine programs.
start_display 3300x1200x24 || exit 1
numberfile=$work/xephyr-display
: >"$numberfile"
Xephyr -displayfd 3 -noreset +xinerama -extension RANDR -screen 1280x1024+0+0 \
  -screen 1920x1080+1280+0 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
track "$!"
for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
[ -s "$numberfile" ] || { echo "Xephyr did not start"; exit 1; }
DISPLAY=:$(head -n1 "$numberfile")
export DISPLAY
init_wineprefix "$prefix"

# The monitors Windows programs are told of, each once (a clone shows the same picture); the
# saver draws on those.
mapfile -t reported < <(wine "$report" 2>/dev/null | tr -d '\r' |
  grep -E '^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$' | awk '!seen[$0]++')
[ ${#reported[@]} -gt 0 ] || { echo "monitor-report listed no monitor"; exit 1; }
if [ "${reported[*]}" != "${monitors[*]}" ]; then
  echo "Wine reports the monitors ${reported[*]} of the server's ${monitors[*]}; the checks follow Wine's"
  monitors=("${reported[@]}")
fi
# The virtual screen: the smallest rectangle around the monitors.
area=$(printf '%s\n' "${monitors[@]}" | tr 'x+' '  ' | awk '
  NR == 1 || $3 < l { l = $3 } NR == 1 || $4 < t { t = $4 }
  NR == 1 || $3 + $1 > r { r = $3 + $1 } NR == 1 || $4 + $2 > b { b = $4 + $2 }
  END { printf "%dx%d+%d+%d\n", r - l, b - t, l, t }')

# check_monitor NAME CROP.png FRAME.png NEXT.png: the crop of one monitor holds one whole
# chain, centred to a tenth of its size, and is FRAME to a thousandth of its pixels, while
# NEXT, one frame on, differs far more.
check_monitor() {
  local name=$1 w h bw bh x y box lit
  read -r w h < <(identify -format '%w %h\n' "$2")
  box=$(convert "$2" -bordercolor black -border 1 -format '%@' info:)
  read -r _ _ lit < <(count_pixels "$2")
  if ! [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || [ "$lit" -eq 0 ]; then
    fail "$name: nothing drawn"
    return
  fi
  bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} x=$((BASH_REMATCH[3] - 1)) y=$((BASH_REMATCH[4] - 1))
  local dx=$((2 * x + bw - w)) dy=$((2 * y + bh - h)) same next allowed=$((w * h / 1000))
  same=$(differing_pixels "$2" "$3")
  next=$(differing_pixels "$2" "$4")
  echo "$name: lit box ${bw}x$bh+$x+$y in ${w}x$h, centre off by $((dx / 2)),$((dy / 2));" \
    "$same pixels differ from the off-screen frame of its size, $next from the next one"
  if ! { [ "$x" -gt 0 ] && [ "$y" -gt 0 ] && [ $((x + bw)) -lt "$w" ] && [ $((y + bh)) -lt "$h" ]; }; then
    fail "$name: the chain reaches the monitor's edge"
  fi
  if [ $((dx < 0 ? -dx : dx)) -gt $((w / 5)) ] || [ $((dy < 0 ? -dy : dy)) -gt $((h / 5)) ]; then
    fail "$name: the chain is not centred"
  fi
  if ! [[ "$same" =~ ^[0-9]+$ && "$next" =~ ^[0-9]+$ ]] || [ "$same" -gt "$allowed" ] ||
    [ "$next" -le $((allowed + same)) ]; then
    fail "$name: not the picture of a ${w}x$h client"
  fi
}

# census_case NAME "REGISTRY VALUES" "RENDER OPTIONS": the saver's first frames, each
# monitor's rectangle against the off-screen frames of its size.
census_case() {
  local name=$1 values=$2 options=$3 dir="$out/$1" v n m
  mkdir -p "$dir"
  wine reg delete "$key" /f >/dev/null 2>&1 || true
  for v in $values "delay=$period"; do
    wine reg add "$key" /v "${v%%=*}" /t REG_DWORD /d "${v#*=}" /f >/dev/null 2>&1
  done
  for m in "${monitors[@]}"; do
    # shellcheck disable=SC2086
    "$render" --size "${m%%+*}" --frames $((frames + 2)) --out "$dir/${m%%+*}" $options \
      >/dev/null || { fail "$name: veltrine-render failed"; return; }
  done
  xdotool mousemove 640 512
  start_saver "$scr" || return
  local first=1
  [[ " $values " != *" rendertobitmap=1 "* ]] || first=0
  capture_frames "$period" "$frames" "$out/monitors-$name-%d.png" "$first" "$area"
  xdotool key space
  end_saver "$name" 0
  # On a busy machine the capture may miss the first picture and take the second for it, so
  # that every shot is one frame on; the first monitor's first shot says so, and then all
  # shots of every monitor are checked one frame on.
  local late=0 first_monitor=${monitors[0]}
  convert "$out/monitors-$name-1.png" -crop "$first_monitor" +repage "$dir/first.png"
  if [ "$(differing_pixels "$dir/first.png" "$dir/${first_monitor%%+*}/frame-000002.png")" = 0 ]; then
    late=1
    echo "$name: the shots begin one frame late"
  fi
  for n in $(seq "$frames"); do
    local shot="$out/monitors-$name-$n.png" outside lit
    outside=(convert "$shot")
    for m in "${monitors[@]}"; do
      local size=${m%%+*} x y
      IFS=+ read -r _ x y <<<"$m"
      convert "$shot" -crop "$m" +repage "$dir/monitor-$size-$n.png"
      check_monitor "$name $m, frame $n" "$dir/monitor-$size-$n.png" \
        "$(printf '%s/%s/frame-%06d.png' "$dir" "$size" $((n + late)))" \
        "$(printf '%s/%s/frame-%06d.png' "$dir" "$size" $((n + late + 1)))"
      outside+=(-fill black -draw "rectangle $x,$y $((x + ${size%x*} - 1)),$((y + ${size#*x} - 1))")
    done
    "${outside[@]}" -crop "$area" +repage "$dir/outside-$n.png"
    read -r _ _ lit < <(count_pixels "$dir/outside-$n.png")
    echo "$name, frame $n: $lit pixels lit off the monitors"
    [ "$lit" -eq 0 ] || fail "$name, frame $n: $lit pixels lit off the monitors"
  done
}

read -r width height < <(xdpyinfo | sed -nE 's/^ *dimensions: *([0-9]+)x([0-9]+) pixels.*/\1 \2/p')
echo "virtual screen ${width}x$height, monitors ${monitors[*]}"
# Direct mode spinning: a spin advanced once per monitor would show on the second frame.
census_case direct "count=100 objrotX=1 objrotY=1 objrotZ=1 edgewidth=2" \
  "--count 100 --rotate-x --rotate-y --rotate-z --edgewidth 2"
# Bitmap mode also paints once before the first tick, which turns the spin one degree on
# without a step of the scene; without the spin each frame is the renderer's frame all the
# same.
census_case bitmap "rendertobitmap=1 count=100 edgewidth=2" "--count 100 --edgewidth 2"

finish "every monitor shows one whole picture of its own size"
