#!/usr/bin/env bash
# Makes the program's icon, VeltrineW32.ico, from a frame of its own animation: frame 400 of
# the default settings, drawn by veltrine-render at 512x512. The black background becomes
# transparent (the renderer draws no anti-aliased edges, so every background pixel is exactly
# black and nothing else is), the picture is cropped to the squares and centred on a square
# canvas, then scaled to 16, 24, 32, 48 and 256 pixels; icotool puts the five into one file,
# the 256-pixel picture as PNG as Windows expects it. The same renderer and tools give the
# same bytes: the PNG files carry no dates or other text. favicon.ico, for the web page, holds
# only the 16, 32 and 48 pixel pictures, stored as PNG: a browser tab never shows more, and the
# page inlines it.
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
pictures=()
for size in 16 24 32 48; do
  convert "$stage/square.png" -resize "${size}x$size" "${png_options[@]}" "PNG32:$stage/$size.png"
  pictures+=("$stage/$size.png")
done
convert "$stage/square.png" -resize 256x256 "${png_options[@]}" "PNG32:$stage/256.png"
mkdir -p "$out"
icotool -c -o "$stage/VeltrineW32.ico" "${pictures[@]}" -r "$stage/256.png"
icotool -c -o "$stage/favicon.ico" -r "$stage/16.png" -r "$stage/32.png" -r "$stage/48.png"
mv "$stage/favicon.ico" "$out/favicon.ico"
mv "$stage/VeltrineW32.ico" "$out/VeltrineW32.ico"
