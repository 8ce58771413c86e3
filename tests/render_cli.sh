#!/usr/bin/env bash
# The render tool's command line: bad input fails with one line on stderr and exit code 2,
# and good input writes exactly the chosen frames, the same ones on every run.
# shellcheck disable=SC2086 # the cases are option lists, split into words on purpose
set -u
render=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

while IFS='|' read -r args; do
  out=$($render --out "$work/bad" $args 2>"$work/err"); code=$?
  lines=$(wc -l <"$work/err")
  if [ "$code" -ne 2 ] || [ -n "$out" ] || [ "$lines" -ne 1 ] || [ -e "$work/bad" ]; then
    echo "FAIL: '$args' gave exit $code, ${#out} bytes on stdout, $lines lines on stderr"
    fail=1
  fi
done <<'CASES'
--size 640
--size 0x480
--size 640x-1
--size 8193x10
--size x480
--size 640x480x3
--frames -1
--frames 1e3
--every 0
--frame 0
--frame 5 --every 2
--frames 5 --frame 5
--count
--count abc
--count=12x
--edgewidth 1.5
--wireframe=1
--no-count 5
--culling 1
--rotate xz
--rotate-w
--help=1
--colour 1
frames 3
-
CASES

# PNG width and height from the IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

$render --size 96x64 --frames 5 --every 2 --rotate-x --rotate-z --out "$work/a" || { echo "FAIL: run"; fail=1; }
# shellcheck disable=SC2012 # the frames have plain names
[ "$(ls "$work/a" | tr '\n' ' ')" = "frame-000002.png frame-000004.png " ] ||
  { echo "FAIL: files $(ls "$work/a")"; fail=1; }
[ "$(png_size "$work/a/frame-000004.png")" = "96x64" ] || { echo "FAIL: picture size"; fail=1; }

# --frame N is frame N of a longer run: the same animation, the same spin (options in their
# one-dash and inline forms).
$render -size=96x64 -frame 4 -rotate-x -no-rotate-y --rotate-z -out="$work/b" || { echo "FAIL: --frame run"; fail=1; }
[ "$(ls "$work/b")" = "frame-000004.png" ] || { echo "FAIL: --frame files $(ls "$work/b")"; fail=1; }
cmp -s "$work/a/frame-000004.png" "$work/b/frame-000004.png" ||
  { echo "FAIL: --frame 4 differs from frame 4 of a run"; fail=1; }
cmp -s "$work/a/frame-000002.png" "$work/a/frame-000004.png" &&
  { echo "FAIL: frames 2 and 4 are the same"; fail=1; }
# Past a whole turn of the spin, --frame N, which draws frame N alone, and --every 3, which
# draws every third, still give the frames of a run that draws every frame.
$render --size 32x24 --frames 363 --rotate-y --out "$work/all" || { echo "FAIL: full run"; fail=1; }
$render --size 32x24 --frame 363 --rotate-y --out "$work/one" || { echo "FAIL: --frame 363"; fail=1; }
$render --size 32x24 --frames 363 --every 3 --rotate-y --out "$work/third" || { echo "FAIL: --every 3"; fail=1; }
for picture in one/frame-000363 third/frame-000363 third/frame-000180 third/frame-000003; do
  cmp -s "$work/all/${picture#*/}.png" "$work/$picture.png" ||
    { echo "FAIL: $picture differs from the full run's"; fail=1; }
done

# Numbers out of range are clamped into the settings' ranges, as every program clamps them.
# given | the ends of the ranges it must draw as
while IFS='|' read -r given ends; do
  rm -rf "$work/given" "$work/ends"
  # shellcheck disable=SC2086
  if ! { $render --size 64x48 --frame 3 $given --out "$work/given" &&
    $render --size 64x48 --frame 3 $ends --out "$work/ends"; }; then
    echo "FAIL: '$given' run"; fail=1
  fi
  cmp -s "$work/given/frame-000003.png" "$work/ends/frame-000003.png" ||
    { echo "FAIL: '$given' is not drawn as '$ends'"; fail=1; }
done <<'CASES'
--count 2 --edgewidth 0|--count 5 --edgewidth 1
--count 999 --edgewidth=250|--count 300 --edgewidth 100
-count=-40 -edgewidth -3|--count 5 --edgewidth 1
CASES

# --help: the usage on stdout, exit 0, nothing written.
help=$($render --out "$work/help" --help 2>"$work/help-err"); code=$?
if [ "$code" -ne 0 ] || [[ $help != "usage: veltrine-render "*"--count 5..300"* ]] || [ -s "$work/help-err" ]; then
  echo "FAIL: --help gave exit $code, stdout '$help'"; fail=1
fi
[ ! -e "$work/help" ] || { echo "FAIL: --help made the output directory"; fail=1; }

# A picture whose writing fails part way (the file size limit) is not left under its final
# name, nor under any other: the run fails with a message and the directory stays empty.
(ulimit -f 1; trap '' XFSZ; exec "$render" --size 320x240 --frames 2 --out "$work/limit") 2>"$work/limit-err"
code=$?
left=$(find "$work/limit" -mindepth 1 -printf '%f ' 2>/dev/null)
if [ "$code" -ne 1 ] || [ -n "$left" ] || ! grep -q 'cannot write' "$work/limit-err"; then
  echo "FAIL: a write over the size limit gave exit $code, left '$left', said '$(cat "$work/limit-err")'"
  fail=1
fi

# A usage that cannot be written is a failure with a message.
$render --help >/dev/full 2>"$work/help-err"; code=$?
if [ "$code" -ne 1 ] || [ "$(wc -l <"$work/help-err")" -ne 1 ]; then
  echo "FAIL: --help to a full device gave exit $code, '$(cat "$work/help-err")'"
  fail=1
fi

# An output directory that cannot be made is a failure of the run, not of the options.
$render --out /proc/no/such/dir 2>/dev/null; code=$?
[ "$code" -eq 1 ] || { echo "FAIL: unwritable --out gave exit $code"; fail=1; }

exit $fail
