#!/usr/bin/env bash
# Makes the program's icon, VeltrineW32.ico. Its large pictures, 48 and 256 pixels, are a frame
# of its own animation: frame 400 of the default settings, drawn by veltrine-render at
# 512x512. The black background becomes transparent (the renderer draws no anti-aliased
# edges, so every background pixel is exactly black and nothing else is), the picture is
# cropped to the squares, centred on a square canvas and scaled. Scaled to 16, 24 or 32 pixels
# that frame is a faint haze, its squares smaller than a pixel, so those sizes are drawn
# instead: four whole-pixel, fully opaque squares in a ring, the far one smallest and the near
# one largest, in frame 400's colours with the grey edges that the saver draws around its
# squares. The edges set the squares off a dark or a blue taskbar, the dark fills off a light
# one. icotool puts the five into one file, the 256-pixel picture as PNG as Windows expects
# it. The same renderer and tools give the same bytes: the PNG files carry no dates or other
# text. favicon.ico, for the web page, holds only the 16, 32 and 48 pixel pictures, stored as
# PNG: a browser tab never shows more, and the page inlines it.
# Usage: scripts/make-icon.sh VELTRINE_RENDER OUT_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 VELTRINE_RENDER OUT_DIR" >&2; exit 2; }
render=$1
out=$2
for tool in convert identify icotool; do
  command -v "$tool" >/dev/null ||
    { echo "make-icon: $tool not found; scripts/install-deps.sh installs it" >&2; exit 1; }
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

frame=400
"$render" --size 512x512 --frame "$frame" --out "$stage/frames" >/dev/null
convert "$stage/frames/frame-$(printf %06d "$frame").png" -transparent black -trim +repage \
  "$stage/squares.png"
side=$(identify -format '%[fx:max(w,h)+8]' "$stage/squares.png")
png_options=(-strip -define 'png:exclude-chunks=date,time')
convert "$stage/squares.png" -background none -gravity center -extent "${side}x$side" \
  "${png_options[@]}" "$stage/square.png"
for size in 48 256; do
  convert "$stage/square.png" -resize "${size}x$size" "${png_options[@]}" "PNG32:$stage/$size.png"
done

# draw_small SIZE SQUARE...: the picture of SIZE pixels from squares "X Y SIDE COLOUR" (the
# top left pixel and the side in pixels), each a grey square with its colour one pixel inside;
# later squares lie over earlier ones. No anti-aliasing: every pixel is a square's or clear.
edge='#999999'
draw_small() {
  local size=$1 x y side colour
  local draw=()
  shift
  for square in "$@"; do
    read -r x y side colour <<<"$square"
    draw+=(-fill "$edge" -draw "rectangle $x,$y $((x + side - 1)),$((y + side - 1))"
      -fill "$colour" -draw "rectangle $((x + 1)),$((y + 1)) $((x + side - 2)),$((y + side - 2))")
  done
  convert -size "${size}x$size" xc:none +antialias "${draw[@]}" "${png_options[@]}" "PNG32:$stage/$size.png"
}
far='#00629E' left='#00916E' right='#0039C6' near='#00916E'
draw_small 16 "5 0 6 $far" "0 4 6 $left" "10 4 6 $right" "4 8 8 $near"
draw_small 24 "8 0 8 $far" "0 6 9 $left" "15 6 9 $right" "6 12 12 $near"
draw_small 32 "11 0 10 $far" "0 8 12 $left" "20 8 12 $right" "8 16 16 $near"
pictures=("$stage/16.png" "$stage/24.png" "$stage/32.png" "$stage/48.png")
mkdir -p "$out"
icotool -c -b 32 -o "$stage/VeltrineW32.ico" "${pictures[@]}" -r "$stage/256.png"
icotool -c -o "$stage/favicon.ico" -r "$stage/16.png" -r "$stage/32.png" -r "$stage/48.png"
mv "$stage/favicon.ico" "$out/favicon.ico"
mv "$stage/VeltrineW32.ico" "$out/VeltrineW32.ico"
