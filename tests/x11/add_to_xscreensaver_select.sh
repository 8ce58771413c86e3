#!/usr/bin/env bash
# The entry number that veltrine-add-to-xscreensaver says is the one with which XScreenSaver's
# own daemon runs veltrine (`xscreensaver-command -select N`), and the entry before it still
# runs the program it ran, on ordinary files and on lists that a hostile or hand-edited file
# ends oddly. What the daemon ran is the command that its log says it started; the programs
# of the lists are stand-ins on its PATH that only wait. It refuses to run as root, so a root
# run goes through the unprivileged account nobody.
# Usage: add_to_xscreensaver_select.sh SOURCE_DIR TEST_WINDOW
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
# shellcheck disable=SC2034 # keep_display_open runs it
test_window=$2
command -v xscreensaver >/dev/null || { echo "xscreensaver is not installed: skipped"; exit 77; }

share=$(mktemp -d /tmp/veltrine-select.XXXXXX)
on_exit "rm -rf '$share'"
chmod 755 "$share"
cp "$1/x11/veltrine-add-to-xscreensaver.sh" "$share/add.sh"
mkdir "$share/bin"
for program in veltrine first-stand-in second-stand-in; do
  printf '#!/bin/sh\nexec sleep 60\n' >"$share/bin/$program"
done
chmod -R a+rX "$share"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  getent passwd nobody >/dev/null || { echo "no account nobody to run XScreenSaver as: skipped"; exit 77; }
  run_as=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups --)
fi
start_x11_display 640x480x24

# A new program, not a fade, at each selection; no lock, no splash.
settings='fade: False\nlock: False\nsplash: False\n'
# name | the file's list (printf format) | the program of the entry before veltrine's ("-"
# for one of the system-wide list)
cases=(
  "continued lines|programs: \\\\\n  first-stand-in --root \\\\n\\\\\n  second-stand-in --root \\\\n\n|second-stand-in"
  "one line, no separator|programs: first-stand-in --root\n|first-stand-in"
  "no newline at the end|programs: \\\\\n  first-stand-in --root \\\\n|first-stand-in"
  "continued into the end of the file|programs: \\\\\n  first-stand-in --root \\\\n\\\\\n  second-stand-in --root \\\\n\\\\|second-stand-in"
  "continued into a last empty line|programs: \\\\\n  first-stand-in --root \\\\n\\\\\n|first-stand-in"
  "continued into the end, no separator|programs: first-stand-in --root\\\\|first-stand-in"
  "a disabled entry before|programs: \\\\\n- second-stand-in --root \\\\n\\\\\n  first-stand-in --root \\\\n\n|first-stand-in"
  "a blank entry between|programs: \\\\\n  first-stand-in --root \\\\n\\\\\n  \\\\n\\\\\n  second-stand-in --root \\\\n\n|second-stand-in"
  "the last of two lists|programs: second-stand-in --root\nprograms: \\\\\n  first-stand-in --root \\\\n\n|first-stand-in"
  "already listed|programs: \\\\\n  first-stand-in --root \\\\n\\\\\n  GL: veltrine --root \\\\n\n|first-stand-in"
  "no list: the system-wide one|mode: one\n|-"
)
# started: "PID COMMAND" for each program that the daemon's log says it started on its window.
started() {
  sed -nE 's/.*: forked "(.*)" in pid ([0-9]+) on window .*/\2 \1/p'
}

# selects N PROGRAM: the daemon, told to run entry N, runs PROGRAM.
selects() {
  local seen ran=
  seen=$(started <"$work/daemon.log" | wc -l)
  "${as_user[@]}" xscreensaver-command -select "$1" >/dev/null 2>&1 || fail "$name: -select $1 failed"
  for _ in $(seq 100); do
    ran=$(started <"$work/daemon.log" | sed -n "$((seen + 1))p")
    [ -n "$ran" ] && break
    sleep 0.1
  done
  ran=${ran#* }
  [ "$ran" = "$2 --root" ] || fail "$name: -select $1 ran '$ran', not $2"
}
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name list before <<<"$c"
  n=$((n + 1))
  home=$share/home-$n
  mkdir "$home"
  # shellcheck disable=SC2059 # the list is a format of the table
  printf "$settings$list" >"$home/.xscreensaver"
  [ ${#run_as[@]} -eq 0 ] || chown -R "nobody:$(id -gn nobody)" "$home"
  as_user=("${run_as[@]}" env HOME="$home" DISPLAY="$DISPLAY" PATH="$share/bin:/usr/bin:/bin")
  if ! (cd "$share" && "${as_user[@]}" bash "$share/add.sh") >"$work/out" 2>&1; then
    fail "$name: $(cat "$work/out")"
    continue
  fi
  number=$(sed -nE 's/.* as entry ([0-9]+).*/\1/p' "$work/out")
  [ -n "$number" ] || { fail "$name: says no number: $(cat "$work/out")"; continue; }
  "${as_user[@]}" xscreensaver --no-splash --verbose >"$work/daemon.log" 2>&1 &
  daemon=$!
  track "$daemon"
  for _ in $(seq 100); do
    "${as_user[@]}" xscreensaver-command -time >/dev/null 2>&1 && break
    sleep 0.1
  done
  [ "$before" = - ] || selects $((number - 1)) "$before"
  selects "$number" veltrine
  echo "$name: entry $number runs $(started <"$work/daemon.log" | tail -n1 | cut -d' ' -f2-)"
  "${as_user[@]}" xscreensaver-command -exit >/dev/null 2>&1 || true
  wait "$daemon" || true
  # The daemon ends what it ran; a stand-in left over is ended by its number.
  while read -r pid _; do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != sleep ] || kill "$pid" 2>/dev/null || true
  done < <(started <"$work/daemon.log")
done
finish
