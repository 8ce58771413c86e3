#!/usr/bin/env bash
# The preview in bitmap mode, as the display settings start it: the module with /p and the
# handle of a window of another process (preview-host), looked at on the screen. The preview
# fills the window with the animation, and the picture moves.
# Usage: preview_screen.sh MODULE.scr PREVIEW_HOST.exe OUTPUT_DIR
set -euo pipefail
scr=$1
host=$2
out=$3
mkdir -p "$out"
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
saver_test

wine reg delete "$key" /f >/dev/null 2>&1 || true
wine reg add "$key" /v rendertobitmap /t REG_DWORD /d 1 /f >/dev/null 2>&1 || fail "reg add failed"
start_module 10 'preview host' "$host" >"$work/handle" || { fail "no preview host window"; finish; }
window=$module_window
for _ in $(seq 100); do [ -s "$work/handle" ] && break; sleep 0.1; done
handle=$(tr -d '\r' <"$work/handle")
[[ "$handle" =~ ^[0-9]+$ ]] || { fail "preview-host gave no window handle"; finish; }

start_module 2 '' "$scr" /p "$handle" || fail "the preview ended at once"
capture "$window" "$work/first.png"
sleep 1
capture "$window" "$out/preview-bitmap.png"
# Inside the client area, clear of the title bar's colours.
convert "$out/preview-bitmap.png" -crop 300x190+10+30 +repage "$work/client.png"
read -r _ coloured lit < <(count_pixels "$work/client.png")
echo "bitmap-mode preview: $coloured coloured pixels, $lit lit ($out/preview-bitmap.png)"
[ "$coloured" -ge 1000 ] || fail "the preview shows $coloured coloured pixels"
[ "$(differing_pixels "$work/first.png" "$out/preview-bitmap.png")" -gt 0 ] ||
  fail "the preview's picture does not move"
kill -0 "$saver_pid" 2>/dev/null || fail "the preview ended by itself"
finish
