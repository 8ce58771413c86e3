# shellcheck shell=bash
# Sourced by the Wayland tests: Debian's sway on its headless backend as the compositor, its
# outputs' screenshots, and veltrine on it. sway refuses to run as root, so a root run starts
# it as a throwaway user made here (and removed again); the tests' own clients connect as
# they are, since root may use any user's socket.
# shellcheck source=../test-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../test-lib.sh"

# wayland_test VELTRINE TEST_POINTER RENDER [TOOL...]: the programs under test; skips without
# the tools (by default sway's). Makes the runtime folder for a compositor, XDG_RUNTIME_DIR.
wayland_test() {
  # shellcheck disable=SC2034 # for the test scripts
  veltrine=$1 test_pointer=$2 render=$3
  shift 3
  local tool tools=("$@")
  [ ${#tools[@]} -gt 0 ] || tools=(sway swaymsg grim wtype)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh): skipped"; exit 77; }
  done
  sway_user=
  runtime=$(mktemp -d /tmp/veltrine-sway.XXXXXX)
  on_exit "rm -rf '$runtime'"
  if [ "$(id -u)" -eq 0 ]; then
    command -v useradd >/dev/null || { echo "no useradd to make a user to run sway as: skipped"; exit 77; }
    sway_user=veltrine-sway-$$
    local why
    if ! why=$(useradd --system --no-create-home --home-dir "$runtime" --shell /bin/sh "$sway_user" 2>&1); then
      echo "cannot make a user to run sway as ($why): skipped"
      exit 77
    fi
    # Its processes may take a moment to end; userdel refuses a user that still has some.
    on_exit "for _ in \$(seq 50); do userdel '$sway_user' >/dev/null 2>&1 && break; sleep 0.1; done"
    chown "$sway_user" "$runtime"
  fi
  chmod 700 "$runtime"
  export XDG_RUNTIME_DIR=$runtime
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
}

# reachable FILE: prints the path of a copy of FILE in $runtime/bin that the compositor's user
# can read and run, wherever the build and the clone lie (as root, below /root).
reachable() {
  [ -d "$runtime/bin" ] || mkdir -m 755 "$runtime/bin"
  cp "$1" "$runtime/bin/"
  chmod a+rx "$runtime/bin/$(basename "$1")"
  echo "$runtime/bin/$(basename "$1")"
}

# start_sway OUTPUT_LINE...: a headless sway with one output for each line, each line
# "WxH X Y [SCALE]" for HEADLESS-1, HEADLESS-2 and so on; exports WAYLAND_DISPLAY and SWAYSOCK
# and sets sway_pid. One sway at a time.
start_sway() {
  local config=$runtime/config k=1 line w_h x y scale
  # Black where no client draws (sway's own grey would look lit). No X server: nothing here
  # needs one, and the one sway starts would leave its lock file in /tmp.
  printf 'output * bg #000000 solid_color\nxwayland disable\n' >"$config"
  for line in "$@"; do
    read -r w_h x y scale <<<"$line"
    echo "output HEADLESS-$k resolution $w_h position $x $y scale ${scale:-1}" >>"$config"
    k=$((k + 1))
  done
  chmod a+r "$config"
  rm -f "$runtime"/wayland-* "$runtime"/sway-ipc.*
  local as_user=()
  [ -z "$sway_user" ] || as_user=(runuser -u "$sway_user" --)
  "${as_user[@]}" env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" PATH=/usr/bin:/bin \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=$# \
    sway -c "$config" >"$runtime/sway.log" 2>&1 &
  sway_pid=$!
  track "$sway_pid"
  local socket
  for _ in $(seq 100); do
    socket=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    [ -n "$socket" ] && [ -S "$runtime/wayland-1" ] && swaymsg -s "$socket" -t get_version >/dev/null 2>&1 &&
      break
    socket=
    alive "$sway_pid" || break
    sleep 0.1
  done
  [ -n "$socket" ] || { cat "$runtime/sway.log"; echo "FAIL: sway did not start"; exit 1; }
  export WAYLAND_DISPLAY=wayland-1 SWAYSOCK=$socket
}

# shoot OUTPUT OUT.png: the output's pixels as grim takes them, without alpha.
shoot() {
  grim -o "$1" - | convert png:- -alpha off "$2"
}

# wait_lit_output OUTPUT: waits up to ten seconds until the output shows something.
wait_lit_output() {
  for _ in $(seq 100); do
    shoot "$1" "$work/wait.png" 2>/dev/null && [ "$(lit_pixels "$work/wait.png")" -gt 0 ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_exit PID SECONDS: waits that long at most for the process to end; sets exit_code to
# its exit code, or to "running" (and ends it) when it did not end.
# shellcheck disable=SC2034 # exit_code is for the test scripts
wait_exit() {
  exit_code=0
  for _ in $(seq $(($2 * 10))); do
    alive "$1" || break
    sleep 0.1
  done
  if alive "$1"; then
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null || true
    exit_code=running
    return
  fi
  wait "$1" || exit_code=$?
}

# frame_of PICTURE WxH: the number of the off-screen renderer's frame of that size, made with
# the options in the array `spin`, that the picture shows pixel for pixel, or 0 when none of
# the first `candidates` does. The renderer's frames of each size are made once.
# shellcheck disable=SC2154 # spin and candidates are the test script's
frame_of() {
  local dir=$work/frames-$2 n
  if [ ! -d "$dir" ]; then
    "$render" --size "$2" --frames "$candidates" --out "$dir" "${spin[@]}" >/dev/null
  fi
  for n in $(seq "$candidates"); do
    if [ "$(differing_pixels "$1" "$dir/frame-$(printf %06d "$n").png")" = 0 ]; then
      echo "$n"
      return
    fi
  done
  echo 0
}

# census NAME OUTPUT:WxH...: with veltrine ($running) stopped, each output's screenshot
# (wayland-NAME-OUTPUT.png, taken by the command in `shooter`, by default grim's shoot) has
# the output's size in pixels, holds grey outlines and coloured squares, and
# is one of the renderer's frames of that size, the same frame on every output. A stop that
# fell between two outputs' frames is taken again, twice at most, a frame later: so is a frame
# that one output missed because the compositor answered its last one late, as a busy one may.
# shellcheck disable=SC2154 # running is the test script's
census() {
  local name=$1 entry output size shot frames
  shift
  for _ in 1 2 3; do
    kill -STOP "$running"
    frames=()
    for entry in "$@"; do
      output=${entry%%:*}
      size=${entry#*:}
      shot=wayland-$name-$output.png
      "${shooter:-shoot}" "$output" "$shot" || fail "$name $output: no screenshot"
      frames+=("$(frame_of "$shot" "$size")")
    done
    kill -CONT "$running"
    [ "$(printf '%s\n' "${frames[@]}" | sort -u | wc -l)" -eq 1 ] && break
    sleep 1.1
  done
  local k=0
  for entry in "$@"; do
    output=${entry%%:*}
    size=${entry#*:}
    shot=wayland-$name-$output.png
    echo "$name $output: a ${size} output shows the off-screen frame ${frames[k]} of its size"
    [ "$(picture_size "$shot")" = "$size" ] || fail "$name $output: screenshot of $(picture_size "$shot")"
    check_picture "$name $output" "$shot"
    [ "${frames[k]}" -gt 0 ] || fail "$name $output: not one of the off-screen frames of a $size client"
    [ "${frames[k]}" = "${frames[0]}" ] || fail "$name: the outputs show different frames: ${frames[*]}"
    k=$((k + 1))
  done
}
