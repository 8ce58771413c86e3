# shellcheck shell=bash
# Sourced by the scripts that run the programs on a screen, and by the tests' own library
# (tests/test-lib.sh): private virtual displays, private Wine prefixes, waiting for windows
# and screenshots. What is started here ends, and the scratch folder goes, on exit.

# screen_cleanup: ends the processes started here with all their children, runs the commands
# given to on_exit (last first), ends the Wine prefix made here, then the displays.
screen_cleanup() {
  local pid i running ending=()
  for pid in "${screen_pids[@]}"; do end_process_tree "$pid"; done
  # As they end, processes may still write into the folders that the exit commands remove
  # (WirePlumber saves its state at exit): those wait until they have gone, five seconds at
  # most.
  for _ in $(seq 50); do
    running=0
    for pid in "${ending[@]}"; do alive "$pid" && { running=1; break; }; done
    [ "$running" = 1 ] || break
    sleep 0.1
  done
  for ((i = ${#screen_exit_commands[@]} - 1; i >= 0; i--)); do
    eval "${screen_exit_commands[i]}" || true
  done
  [ -z "$screen_prefix" ] || end_wineserver "$screen_prefix"
  for pid in "${screen_display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# end_wineserver PREFIX: ends the prefix's Wine server and removes the folder it made for
# itself below $TMPDIR, whose name the prefix keeps; Wine makes it again when it next starts.
end_wineserver() {
  local tmpdir
  WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$1 wineserver -w >/dev/null 2>&1 || true
  tmpdir=$(cat "$1/wineserver" 2>/dev/null) || return 0
  [[ "$tmpdir" =~ ^wine-[A-Za-z0-9]+$ ]] && [ -O "${TMPDIR:-/tmp}/$tmpdir" ] &&
    rm -rf "${TMPDIR:-/tmp}/${tmpdir:?}"
  return 0
}

# new_screen_session: a fresh list of what to end and a scratch folder
# (work), all taken care of on exit. Runs when this file is sourced; a subshell that starts
# a display or prefix of its own calls it again, forgetting what the parent started (the
# parent ends that).
new_screen_session() {
  screen_pids=()
  screen_display_pids=()
  screen_exit_commands=()
  screen_prefix=
  work=$(mktemp -d)
  trap screen_cleanup EXIT
}
new_screen_session

# on_exit COMMAND: runs COMMAND when the script ends, after the processes started here.
on_exit() {
  screen_exit_commands+=("$1")
}

# track PID: ends that process and its children when the script ends.
track() {
  screen_pids+=("$1")
}

# descendants PID: the process ids of all live children of PID, their children and so on.
descendants() {
  ps -e -o pid=,ppid=,stat= | awk -v top="$1" '
    $3 !~ /^Z/ { parent[$1] = $2 }
    END {
      do {
        grown = 0
        for (p in parent) if (!(p in found) && (parent[p] == top || parent[p] in found)) {
          found[p] = 1
          grown = 1
        }
      } while (grown)
      for (p in found) print p
    }'
}

# end_process_tree PID: ends the process and everything it started that still runs, as long
# as PID is still this shell's child (else the number may now name another's process); adds
# their numbers to the caller's `ending`.
end_process_tree() {
  local all
  [ "$(ps -o ppid= -p "$1" | tr -d ' ')" = "$BASHPID" ] || return 0
  all=$(descendants "$1")
  # shellcheck disable=SC2086
  kill "$1" $all 2>/dev/null || true
  # shellcheck disable=SC2206 # the numbers are words
  ending+=("$1" $all)
}

# own_session COMMAND...: runs COMMAND, in place, in a session of its own; started with `&`,
# its process id is still $!. For a process that a test stops with SIGSTOP: `su -c` gives the
# test a session of its own, whose process group the kernel may find orphaned while a member
# is stopped, and it then ends the group's stopped members with SIGHUP. A process alone in its
# session is never sent that.
own_session() {
  exec setsid "$@"
}

# alive PID: true while the process runs; one that ended and awaits its parent does not count.
alive() {
  local state
  state=$(ps -o stat= -p "$1") || return 1
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

# start_display WxHxD: a private Xvfb on a display number it picks itself; exports DISPLAY
# and sets display_pid.
start_display() {
  local numberfile=$work/display-number.$BASHPID
  : >"$numberfile"
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
  display_pid=$!
  screen_display_pids+=("$display_pid")
  for _ in $(seq 300); do
    [ -s "$numberfile" ] && break
    alive "$display_pid" || break
    sleep 0.1
  done
  [ -s "$numberfile" ] || { echo "Xvfb did not start" >&2; return 1; }
  DISPLAY=":$(head -n1 "$numberfile")"
  export DISPLAY
}

# display_reachable: true when DISPLAY names an X server that answers.
display_reachable() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# wine_environment: Wine without its debug output and without the Mono and Gecko installers.
wine_environment() {
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
}

# wine_start_failed ERRORS PROGRAM: true, saying that PROGRAM starts again, when ERRORS (the
# error output of PROGRAM's run under Wine, copied by tee) shows that the program never
# started. Debian's wine command runs a 64-bit program through a 32-bit start.exe, whose new
# process can die in Wine's own start-up before any of the program ran; start.exe then says
# "ShellExecuteEx failed" and ends.
wine_start_failed() {
  sleep 0.2 # for what tee has yet to copy
  grep -q 'ShellExecuteEx failed' "$1" || return 1
  echo "Wine did not start $2; starting it again" >&2
}

# prefix_ready DIR: true when DIR is a Wine prefix that init_wineprefix made.
prefix_ready() {
  [ -f "$1/system.reg" ] && grep -q '^"Managed"="N"' "$1/user.reg" 2>/dev/null
}

# init_wineprefix DIR: exports WINEPREFIX, creates the prefix once, and ends its Wine server
# when the script ends.
init_wineprefix() {
  export WINEPREFIX=$1
  screen_prefix=$1
  wine_environment
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  # Without a window manager Wine waits two seconds for one at every window it hides or
  # destroys; unmanaged windows close at once.
  if ! prefix_ready "$WINEPREFIX"; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
}

# find_window NAME: prints the id of a window whose whole name matches the extended regular
# expression NAME; false if none exists now.
find_window() {
  local id
  id=$(xdotool search --name "^($1)\$" 2>/dev/null | head -n1) || true
  [ -n "$id" ] && echo "$id"
}

# wait_for_window NAME [SECONDS]: prints the id of a window that find_window NAME finds once
# one exists (10 s at most); false if none appears.
wait_for_window() {
  local tries=$((${2:-10} * 10))
  for _ in $(seq "$tries"); do
    find_window "$1" && return 0
    sleep 0.1
  done
  return 1
}

# capture WINDOW|root OUT.png: the window's pixels, without alpha.
capture() {
  local which=(-id "$1")
  [ "$1" = root ] && which=(-root)
  xwd "${which[@]}" -silent | convert xwd:- -alpha off "$2"
}
