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
--count 0
--count 301
--wireframe 2
--addedges yes
--culling
--edgewidth 0
--edgewidth 101
--rotate xw
--rotate X
--colour 1
frames 3
CASES

# PNG width and height from the IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

$render --size 96x64 --frames 5 --every 2 --rotate xz --out "$work/a" || { echo "FAIL: run"; fail=1; }
# shellcheck disable=SC2012 # the frames have plain names
[ "$(ls "$work/a" | tr '\n' ' ')" = "frame-000002.png frame-000004.png " ] ||
  { echo "FAIL: files $(ls "$work/a")"; fail=1; }
[ "$(png_size "$work/a/frame-000004.png")" = "96x64" ] || { echo "FAIL: picture size"; fail=1; }

# --frame N is frame N of a longer run: the same animation, the same spin.
$render --size 96x64 --frame 4 --rotate xz --out "$work/b" || { echo "FAIL: --frame run"; fail=1; }
[ "$(ls "$work/b")" = "frame-000004.png" ] || { echo "FAIL: --frame files $(ls "$work/b")"; fail=1; }
cmp -s "$work/a/frame-000004.png" "$work/b/frame-000004.png" ||
  { echo "FAIL: --frame 4 differs from frame 4 of a run"; fail=1; }
cmp -s "$work/a/frame-000002.png" "$work/a/frame-000004.png" &&
  { echo "FAIL: frames 2 and 4 are the same"; fail=1; }

# An output directory that cannot be made is a failure of the run, not of the options.
$render --out /proc/no/such/dir 2>/dev/null; code=$?
[ "$code" -eq 1 ] || { echo "FAIL: unwritable --out gave exit $code"; fail=1; }

exit $fail
