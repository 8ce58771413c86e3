#!/usr/bin/env bash
# With Debian's XScreenSaver and veltrine as its Debian package installs it, into a scratch
# root of its own: the installed veltrine-add-to-xscreensaver puts veltrine at the end of a
# user's list in ~/.xscreensaver, keeping the rest of the file, and changes nothing when run
# again; the settings GUI then lists it, reads the installed veltrine.xml without complaint
# and runs the installed program as the preview in its own window, and the daemon, told to
# activate, runs the installed `veltrine -root` on the screen and logs that it ended by
# SIGTERM when the daemon stops it. XScreenSaver refuses to run programs as root, so a root
# run goes through a throwaway user made here (and removed again). The package is installed
# into a scratch folder anyone may read, since the build may lie where only its owner can
# enter (a clone under /root).
# Usage: xscreensaver.sh VELTRINE TEST_WINDOW RENDER PATH_REDIRECT_LIBRARY DEB (no DEB where
# there is no dpkg: skipped)
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
x11_test "$@"
redirect=$4
deb=${5:-}
command -v xscreensaver >/dev/null || { echo "xscreensaver is not installed: skipped"; exit 77; }
[ -n "$deb" ] || { echo "no Debian package to install (no dpkg): skipped"; exit 77; }
config_dir=/usr/share/xscreensaver/config

share=$(mktemp -d /tmp/veltrine-xscreensaver.XXXXXX)
on_exit "rm -rf '$share'"
home=$share/home
mkdir -p "$home"
cp "$redirect" "$share/path_redirect.so"
"$(dirname "$0")/../packaging/install_deb.sh" "$deb" "$share/root" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "dpkg could not install $deb"; finish; }
hackdir=$share/root/usr/libexec/xscreensaver
installed=$hackdir/veltrine
description=$share/root$config_dir/veltrine.xml
add_to_list=$share/root/usr/bin/veltrine-add-to-xscreensaver
for f in "$installed" "$description" "$add_to_list"; do
  [ -f "$f" ] || { fail "the package installed no ${f#"$share/root"}"; finish; }
done
echo "installed from $(basename "$deb"): ${installed#"$share/root"}, ${description#"$share/root"}"
# A user's settings with a list of two programs of the collection, the second disabled, and
# the entry after them chosen: the one that the documented step adds.
cat >"$home/.xscreensaver" <<'RC'
# XScreenSaver Preferences File
mode:		one
selected:	2
lock:		False
splash:		False
programs:							      \
				abstractile --root		    \n\
  -				deco --root			    \n
RC
cp "$home/.xscreensaver" "$work/before"
chmod -R a+rX "$share"
mkdir -m 700 "$share/run"

run_as=()
if [ "$(id -u)" -eq 0 ]; then
  user=veltrine-xss-$$
  command -v useradd >/dev/null || { echo "no useradd to make a user to run XScreenSaver as: skipped"; exit 77; }
  if ! why=$(useradd --system --no-create-home --home-dir "$home" --shell /bin/sh "$user" 2>&1); then
    echo "cannot make a user to run XScreenSaver as ($why): skipped"
    exit 77
  fi
  # Its processes may take a moment to end; userdel refuses a user that still has some.
  on_exit "for _ in \$(seq 50); do userdel '$user' >/dev/null 2>&1 && break; sleep 0.1; done"
  chown -R "$user" "$home" "$share/run"
  run_as=(runuser -u "$user" --)
fi
start_x11_display 800x600x24
# A runtime folder of its own: without one, the settings GUI makes /tmp/runtime-USER.
user_env=(env HOME="$home" XDG_RUNTIME_DIR="$share/run" DISPLAY="$DISPLAY" PATH="$hackdir:/usr/bin:/bin")
as_user() {
  "${run_as[@]}" "${user_env[@]}" "$@"
}
as_user test -x "$installed" || { fail "the daemon's user cannot run $installed"; finish; }

# The documented step, as the user, twice.
as_user "$add_to_list" >"$work/add.log" 2>&1 || fail "veltrine-add-to-xscreensaver failed: $(cat "$work/add.log")"
echo "first run: $(cat "$work/add.log")"
# Without the added line and the continuation it gave the line before, the file is as it was.
k=$(grep -n 'veltrine -root' "$home/.xscreensaver" | head -n1 | cut -d: -f1)
{
  head -n $((k - 2)) "$home/.xscreensaver"
  sed -n "$((k - 1))s/\\\\\$//p" "$home/.xscreensaver"
  tail -n "+$((k + 1))" "$home/.xscreensaver"
} >"$work/without"
cmp -s "$work/before" "$work/without" ||
  fail "the step changed more than the list's end: $(diff "$work/before" "$home/.xscreensaver")"
[ "$(grep -c 'GL: .*veltrine -root' "$home/.xscreensaver")" -eq 1 ] ||
  fail "the list does not name veltrine once: $(cat "$home/.xscreensaver")"
cp "$home/.xscreensaver" "$work/after"
as_user "$add_to_list" >"$work/add.log" 2>&1 || fail "veltrine-add-to-xscreensaver failed again: $(cat "$work/add.log")"
echo "second run: $(cat "$work/add.log")"
cmp -s "$work/after" "$home/.xscreensaver" || fail "the second run changed the file"
# runs_installed PID: true when the process runs the program that the package installed.
runs_installed() {
  [ "$(readlink "/proc/$1/exe")" = "$installed" ]
}

# veltrine processes found here, ended at exit if they outlive what started them.
found=()
# shellcheck disable=SC2317,SC2329 # run by on_exit
end_found() {
  local pid
  for pid in "${found[@]}"; do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = veltrine ] && kill "$pid" 2>/dev/null
  done
  return 0
}
on_exit end_found
# wait_child PID SECONDS: prints the pid of the veltrine that PID or its children started and
# that still runs. The settings GUI may end a preview it has just started (when its preview
# window changes), and an ended one has no command line left to read.
wait_child() {
  local child
  for _ in $(seq $(($2 * 10))); do
    if child=$(descendant_named "$1" veltrine) &&
      [ -n "$(tr -d '\0' <"/proc/$child/cmdline" 2>/dev/null)" ]; then
      echo "$child"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# wait_ended PID: waits up to five seconds for the process to end; false if it still runs.
wait_ended() {
  for _ in $(seq 50); do
    alive "$1" || return 0
    sleep 0.1
  done
  return 1
}

# The settings GUI reads the description from a fixed system folder; a preloaded library
# makes it read the installed copy instead.
start_gui() {
  as_user timeout 10 env LD_PRELOAD="$share/path_redirect.so" \
    VELTRINE_REDIRECT_FROM="$config_dir/veltrine.xml" VELTRINE_REDIRECT_TO="$description" \
    xscreensaver-settings --debug >"$work/settings.log" 2>&1
}
start_gui &
gui=$!
track "$gui"
if preview=$(wait_child "$gui" 8); then
  found+=("$preview")
  args=$(tr '\0' ' ' <"/proc/$preview/cmdline")
  echo "preview: $args"
  grep -q -- '--window-id 0x' <<<"$args" || fail "the preview was not given a window: $args"
  runs_installed "$preview" || fail "the preview runs $(readlink "/proc/$preview/exe"), not the installed program"
else
  fail "the settings GUI started no preview; its log: $(cat "$work/settings.log")"
fi
wait "$gui" || true
if [ -n "$preview" ] && ! wait_ended "$preview"; then fail "the preview outlived the settings GUI"; fi
grep -q "path_redirect: $config_dir/veltrine.xml read from" "$work/settings.log" ||
  fail "the settings GUI did not open veltrine.xml; its log: $(cat "$work/settings.log")"
grep -q "reading $config_dir/veltrine.xml" "$work/settings.log" || fail "the settings GUI did not read veltrine.xml"
grep -q "\"veltrine -root\"" "$work/settings.log" || fail "the settings GUI does not list veltrine; its log: $(cat "$work/settings.log")"
if grep -iE 'veltrine.*(warning|error)|parser error' "$work/settings.log"; then
  fail "the settings GUI complained about veltrine.xml"
fi

# The daemon: activate, find its veltrine drawing on its window, then let it stop everything.
# As root, the daemon gets a process namespace of its own, which reaps whatever it leaves
# behind and ends with the test.
daemon_log() {
  printf 'the daemon'"'"'s log:\n%s' "$(cat "$work/daemon.log")"
}
reaper=()
[ "$(id -u)" -eq 0 ] && reaper=(unshare -p -f --kill-child)
"${reaper[@]}" "${run_as[@]}" "${user_env[@]}" xscreensaver --no-splash --verbose >"$work/daemon.log" 2>&1 &
daemon=$!
track "$daemon"
for _ in $(seq 100); do
  as_user xscreensaver-command -time >/dev/null 2>&1 && break
  sleep 0.1
done
as_user xscreensaver-command -activate >/dev/null 2>&1 || fail "xscreensaver-command -activate failed; $(daemon_log)"
if hack=$(wait_child "$daemon" 15); then
  found+=("$hack")
  echo "daemon runs: $(tr '\0' ' ' <"/proc/$hack/cmdline")($(readlink "/proc/$hack/exe"))"
  runs_installed "$hack" || fail "the daemon runs $(readlink "/proc/$hack/exe"), not the installed program; $(daemon_log)"
  tr '\0' '\n' <"/proc/$hack/environ" | grep -q '^XSCREENSAVER_WINDOW=' ||
    fail "the daemon gave no XSCREENSAVER_WINDOW; $(daemon_log)"
  if wait_lit root; then
    echo "lit pixels on the screen: $(lit_pixels "$work/wait.png")"
  else
    fail "nothing on the screen while the daemon runs veltrine; $(daemon_log)"
  fi
else
  fail "the daemon did not run veltrine; $(daemon_log)"
fi
# Told to cycle, the daemon stops veltrine with SIGTERM, logs how it ended and starts the
# chosen program again.
if [ -n "$hack" ]; then
  as_user xscreensaver-command -cycle >/dev/null 2>&1 || fail "xscreensaver-command -cycle failed"
  wait_ended "$hack" || fail "veltrine still runs after the daemon cycled; $(daemon_log)"
  # The daemon names it by its number in the daemon's own process namespace (as root).
  for _ in $(seq 50); do
    grep -q "(veltrine) exited" "$work/daemon.log" && break
    sleep 0.1
  done
  grep "(veltrine) exited" "$work/daemon.log" || true
  grep -q "(veltrine) exited normally with SIGTERM" "$work/daemon.log" ||
    fail "the daemon did not log veltrine's end by SIGTERM; $(daemon_log)"
fi
as_user xscreensaver-command -exit >/dev/null 2>&1 || true
wait_ended "$daemon" || fail "the daemon did not end when told to; $(daemon_log)"
if [ -n "$hack" ] && ! wait_ended "$hack"; then fail "veltrine still runs after the daemon ended; $(daemon_log)"; fi
finish
