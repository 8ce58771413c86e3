# shellcheck shell=bash
# Sourced by the tests of veltrine-idle on a compositor: the program under test, veltrine on
# its PATH, and the idle cycle that each compositor's test goes through.
# shellcheck source=mutter-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/mutter-lib.sh"

# idle_test: after wayland_test; the program is $VELTRINE_IDLE, and the veltrine it starts is
# the one under test, found on the PATH as an installed one would be, in a folder that the
# compositor's user (who runs it on mutter) can read.
idle_test() {
  # shellcheck disable=SC2034 # for the test scripts
  idle=$(reachable "${VELTRINE_IDLE:?VELTRINE_IDLE names the veltrine-idle under test}")
  reachable "$veltrine" >/dev/null
  # The sanitizer build's preload and leak suppressions go along with them.
  [ -z "${LD_PRELOAD:-}" ] || LD_PRELOAD=$(reachable "$LD_PRELOAD")
  if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]]; then
    LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$(reachable "${BASH_REMATCH[1]}")}
  fi
  export PATH=$runtime/bin:$PATH
}

# wait_saver IDLER: prints the pid of the veltrine that IDLER started, waiting up to 20
# seconds for it; fails without one.
wait_saver() {
  local pid
  for _ in $(seq 200); do
    pid=$(descendant_named "$1" veltrine) && { echo "$pid"; return 0; }
    alive "$1" || return 1
    sleep 0.1
  done
  return 1
}

# saver_ends_under_lock DESKTOP: the saver ($saver) ends within ten seconds of DESKTOP's lock
# screen coming on, so that whoever unlocks finds the desktop.
saver_ends_under_lock() {
  for _ in $(seq 100); do alive "$saver" || break; sleep 0.1; done
  if alive "$saver"; then
    fail "the saver stayed up under $1's lock screen"
  else
    echo "$1 locked: veltrine $saver ended"
  fi
}

# idle_cycle IDLER COMMAND...: the saver comes after the idle time, the user's input
# (COMMAND) ends it, and after the idle time again another one comes; sets saver to that one.
# On a loaded machine the saver may show before it has the keyboard, so the input comes again
# each second until the saver ends, ten times at most.
idle_cycle() {
  local idler=$1 first
  shift
  saver=
  first=$(wait_saver "$idler") || { fail "no saver came after the idle time; $(cat "$work/idle.stderr")"; return; }
  echo "idle: veltrine $first started"
  for _ in $(seq 10); do
    "$@"
    for _ in $(seq 10); do alive "$first" || break 2; sleep 0.1; done
  done
  alive "$first" && { fail "input did not end the saver"; return; }
  echo "input: veltrine $first ended"
  for _ in $(seq 200); do
    saver=$(descendant_named "$idler" veltrine) && [ "$saver" != "$first" ] && break
    saver=
    sleep 0.1
  done
  [ -n "$saver" ] || { fail "no saver came again after the idle time; $(cat "$work/idle.stderr")"; return; }
  echo "idle again: veltrine $saver started"
}
