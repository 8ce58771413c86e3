#!/usr/bin/env bash
# The command lines of veltrine-trace and veltrine-render: bad input fails with one line on
# stderr and exit code 2, writing nothing; --help and answers that cannot be written behave
# alike in both; the same arguments always give the same trace, and the render tool writes
# exactly the chosen frames.
# Usage: tool_cli.sh TRACE RENDER
# shellcheck disable=SC2086 # the cases are option lists, split into words on purpose
set -euo pipefail
# Absolute, since each case runs in a folder of its own.
declare -A tool=([trace]=$(realpath "$1") [render]=$(realpath "$2"))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
failed() {
  echo "FAIL: $*"
  fail=1
}

# Each case runs in an empty folder, which it must leave empty.
# tool | exit code | stdout (- for none, else a glob) | stderr lines | stdout to | arguments
while IFS='|' read -r name expected pattern lines to args; do
  if [ -z "$name" ] || [ "${name:0:1}" = '#' ]; then continue; fi
  rm -rf "$work/run"
  mkdir "$work/run"
  # The render tool is given a folder to make, which it must not make for any of these.
  [ "$name" = trace ] || args="--out made $args"
  code=0
  if [ "$to" = full ]; then
    (cd "$work/run" && exec "${tool[$name]}" $args >/dev/full 2>"$work/err") || code=$?
    : >"$work/out"
  else
    (cd "$work/run" && exec "${tool[$name]}" $args >"$work/out" 2>"$work/err") || code=$?
  fi
  out=$(cat "$work/out")
  got_lines=$(wc -l <"$work/err")
  left=$(find "$work/run" -mindepth 1 -printf '%f ')
  stdout_right=1
  if [ "$pattern" = - ]; then
    [ -z "$out" ] || stdout_right=0
  else
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    [[ $out == $pattern ]] || stdout_right=0
  fi
  if [ "$code" -ne "$expected" ] || [ "$got_lines" -ne "$lines" ] || [ -n "$left" ] ||
    [ "$stdout_right" -eq 0 ]; then
    failed "$name $args (stdout to ${to:-a file}): exit $code, ${#out} bytes on stdout, $got_lines lines on stderr, left '$left'"
  fi
done <<'CASES'
# Bad input, for both tools.
trace|2|-|1||--count 0 --frames 2
trace|2|-|1||--count 301 --frames 2
trace|2|-|1||--count -5
trace|2|-|1||--count abc
trace|2|-|1||--count 12x
trace|2|-|1||--count
trace|2|-|1||--frames -1
trace|2|-|1||--frames 1e3
trace|2|-|1||--frames 99999999999999999999999
trace|2|-|1||--rebuild-at
trace|2|-|1||--rebuild-at 3,,4
trace|2|-|1||--rebuild-at 3,x
trace|2|-|1||--color 1
trace|2|-|1||count 40
render|2|-|1||--size 640
render|2|-|1||--size 0x480
render|2|-|1||--size 640x-1
render|2|-|1||--size 8193x10
render|2|-|1||--size x480
render|2|-|1||--size 640x480x3
render|2|-|1||--frames -1
render|2|-|1||--frames 1e3
render|2|-|1||--every 0
render|2|-|1||--frame 0
render|2|-|1||--frame 5 --every 2
render|2|-|1||--frames 5 --frame 5
render|2|-|1||--count
render|2|-|1||--count abc
render|2|-|1||--count=12x
render|2|-|1||--edgewidth 1.5
render|2|-|1||--wireframe=1
render|2|-|1||--no-count 5
render|2|-|1||--culling 1
render|2|-|1||--rotate xz
render|2|-|1||--rotate-w
render|2|-|1||--help=1
render|2|-|1||--hardware=1
render|2|-|1||--colour 1
render|2|-|1||frames 3
render|2|-|1||-
# --help: the usage on stdout and exit 0, also after good options.
trace|0|usage: veltrine-trace *|0||--count 40 --help
render|0|usage: veltrine-render *--count 5..300*|0||--count 40 --help
# Output that cannot be written is a failure with a message, however much was asked for.
trace|1|-|1|full|--frames 100
trace|1|-|1|full|--count 300 --frames 100000
trace|1|-|1|full|--help
render|1|-|1|full|--help
CASES

# The trace: deterministic, with and without rebuilds, and of the right shape.
trace=${tool[trace]}
for args in "--count 40 --frames 300" "--count 300 --frames 20 --rebuild-at 3,7" "--count 1 --frames 5"; do
  a=$($trace $args | md5sum)
  b=$($trace $args | md5sum)
  [ "$a" = "$b" ] || failed "trace '$args' differs between runs"
done
[ "$($trace --count 40 --frames 300 | wc -l)" -eq 12000 ] || failed "trace line count"
fields=$($trace --count 5 --frames 2 | awk '{print NF}' | sort -u)
[ "$fields" = 15 ] || failed "trace fields per line '$fields'"
# A rebuild at frame f starts fresh graphs there: the frames before it are unchanged.
diff <($trace --count 40 --frames 10 | head -n 200) \
  <($trace --count 40 --frames 10 --rebuild-at 5 | head -n 200) >/dev/null ||
  failed "trace frames before a rebuild changed"
[ "$($trace --count 40 --frames 10 | sed -n 201p)" != \
  "$($trace --count 40 --frames 10 --rebuild-at 5 | sed -n 201p)" ] || failed "a rebuild changed nothing"

# The render tool writes exactly the chosen frames, the same ones on every run.
render=${tool[render]}
# PNG width and height from the IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
$render --size 96x64 --frames 5 --every 2 --rotate-x --rotate-z --out "$work/a" || failed "render run"
# shellcheck disable=SC2012 # the frames have plain names
[ "$(ls "$work/a" | tr '\n' ' ')" = "frame-000002.png frame-000004.png " ] ||
  failed "render files $(ls "$work/a")"
[ "$(png_size "$work/a/frame-000004.png")" = 96x64 ] || failed "picture size"

# --frame N is frame N of a longer run: the same animation, the same spin (options in their
# one-dash and inline forms).
$render -size=96x64 -frame 4 -rotate-x -no-rotate-y --rotate-z -out="$work/b" || failed "--frame run"
[ "$(ls "$work/b")" = frame-000004.png ] || failed "--frame files $(ls "$work/b")"
cmp -s "$work/a/frame-000004.png" "$work/b/frame-000004.png" || failed "--frame 4 differs from frame 4 of a run"
! cmp -s "$work/a/frame-000002.png" "$work/a/frame-000004.png" || failed "frames 2 and 4 are the same"
# Past a whole turn of the spin, --frame N, which draws frame N alone, and --every 3, which
# draws every third, still give the frames of a run that draws every frame.
$render --size 32x24 --frames 363 --rotate-y --out "$work/all" || failed "full run"
$render --size 32x24 --frame 363 --rotate-y --out "$work/one" || failed "--frame 363"
$render --size 32x24 --frames 363 --every 3 --rotate-y --out "$work/third" || failed "--every 3"
for picture in one/frame-000363 third/frame-000363 third/frame-000180 third/frame-000003; do
  cmp -s "$work/all/${picture#*/}.png" "$work/$picture.png" || failed "$picture differs from the full run's"
done

# Numbers out of range are clamped into the settings' ranges, as every program clamps them.
# given | the ends of the ranges it must draw as
while IFS='|' read -r given ends; do
  rm -rf "$work/given" "$work/ends"
  if ! { $render --size 64x48 --frame 3 $given --out "$work/given" &&
    $render --size 64x48 --frame 3 $ends --out "$work/ends"; }; then
    failed "'$given' run"
  fi
  cmp -s "$work/given/frame-000003.png" "$work/ends/frame-000003.png" ||
    failed "'$given' is not drawn as '$ends'"
done <<'CASES'
--count 2 --edgewidth 0|--count 5 --edgewidth 1
--count 999 --edgewidth=250|--count 300 --edgewidth 100
-count=-40 -edgewidth -3|--count 5 --edgewidth 1
CASES

# A picture whose writing fails part way (the file size limit) is not left under its final
# name, nor under any other: the run fails with a message and the directory stays empty.
code=0
(ulimit -f 1; trap '' XFSZ; exec "$render" --size 320x240 --frames 2 --out "$work/limit") 2>"$work/limit-err" || code=$?
left=$(find "$work/limit" -mindepth 1 -printf '%f ' 2>/dev/null) || left=
if [ "$code" -ne 1 ] || [ -n "$left" ] || ! grep -q 'cannot write' "$work/limit-err"; then
  failed "a write over the size limit gave exit $code, left '$left', said '$(cat "$work/limit-err")'"
fi
# --hardware draws where EGL offers a hardware device and else says that there is none; it
# never falls back to llvmpipe unasked.
code=0
$render --hardware --size 32x24 --out "$work/hw" 2>"$work/hw-err" || code=$?
if ! { [ "$code" -eq 0 ] && [ -s "$work/hw/frame-000001.png" ]; } &&
  ! { [ "$code" -eq 1 ] && [ "$(cat "$work/hw-err")" = "veltrine-render: no hardware OpenGL device" ]; }; then
  failed "--hardware gave exit $code, '$(cat "$work/hw-err")'"
fi
# An output directory that cannot be made is a failure of the run, not of the options.
code=0
$render --out /proc/no/such/dir 2>/dev/null || code=$?
[ "$code" -eq 1 ] || failed "unwritable --out gave exit $code"

[ "$fail" -eq 0 ] && echo "trace and render command lines: all cases passed"
exit "$fail"
