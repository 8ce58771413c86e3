#!/usr/bin/env bash
# Builds VeltrineW32.scr and runs it under Wine: on the current display, or, with no display
# to reach, on a private virtual one for a few seconds, keeping a screenshot.
# Usage: scripts/run.sh [screen saver arguments, default /s]
#   /s opens the saver full screen, /c the settings dialog, /p HANDLE the preview.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${VELTRINE_BUILD_ROOT:-$root/build}
scr=$out/win32/VeltrineW32.scr
shot=$out/run-screenshot.png
arguments=("$@")
[ ${#arguments[@]} -gt 0 ] || arguments=(/s)

# The mode the module reads from its first argument: "-" may stand for "/", letters may be in
# either case, and ":HANDLE" may follow.
mode=$(tr 'A-Z-' 'a-z/' <<<"${arguments[0]}")
mode=${mode%%:*}

scripts/install-deps.sh
# shellcheck source=screen-lib.sh
source scripts/screen-lib.sh

echo "Building $scr (a minute or two the first time)..."
if ! scripts/build.sh win32 >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "run.sh: the build failed; the lines above end its log." >&2
  exit 1
fi

# prepare_prefix: the private Wine prefix for the module, made on the first run.
prepare_prefix() {
  if ! prefix_ready "$out/wineprefix"; then
    echo "Creating the Wine prefix $out/wineprefix (takes about half a minute the first time)..."
  fi
  init_wineprefix "$out/wineprefix"
}

# check_exit CODE: true when the module ended normally: 0, or 1 from OK in the settings dialog.
check_exit() {
  if [ "$1" -eq 0 ] || { [ "$mode" = /c ] && [ "$1" -eq 1 ]; }; then
    return 0
  fi
  if [ "$1" -eq 255 ]; then
    echo "run.sh: VeltrineW32 did not accept the arguments '${arguments[*]}' (exit code 255)." >&2
  else
    echo "run.sh: VeltrineW32 ${arguments[*]} ended with exit code $1." >&2
  fi
  return 1
}

if display_reachable; then
  prepare_prefix
  case "$mode" in
    /s) echo "VeltrineW32 runs full screen on $DISPLAY: press a key, click or move the mouse to end it." ;;
    /c) echo "The VeltrineW32 settings open on $DISPLAY: OK keeps your changes, Cancel leaves the settings as they were." ;;
    *) echo "Running VeltrineW32 ${arguments[*]} on $DISPLAY." ;;
  esac
  code=0
  wine "$scr" "${arguments[@]}" || code=$?
  check_exit "$code"
  exit
fi

# No display: the module on a virtual screen, looked at once it shows its window.
case "$mode" in
  /s) window='Screen Saver' what="the running saver" ;;
  /c) window='VeltrineW32 Properties' what="the settings dialog" ;;
  *) window='' what='' ;;
esac
echo "No display to reach (\$DISPLAY is '${DISPLAY:-}'): running VeltrineW32 ${arguments[*]} on a private virtual one."
start_display 1024x768x24
prepare_prefix
timeout 60 wine "$scr" "${arguments[@]}" &
module=$!
track "$module"
if [ -n "$window" ]; then
  if ! id=$(wait_for_window "$window" 30); then
    echo "run.sh: VeltrineW32 ${arguments[*]} showed no window within 30 seconds." >&2
    exit 1
  fi
  # Let the saver draw a few frames, or the dialog its controls, before the screenshot.
  sleep 3
  capture root "$shot"
  # A key ends the saver; Escape closes the dialog as Cancel does, leaving the settings alone.
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key Escape
fi
code=0
wait "$module" || code=$?
check_exit "$code"
if [ -n "$window" ]; then
  echo "On a desktop, with \$DISPLAY set, the same command shows it live."
  echo "Screenshot of $what: $shot"
fi
