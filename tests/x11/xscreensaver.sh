#!/usr/bin/env bash
# With Debian's XScreenSaver and veltrine as its Debian package installs it, into a scratch
# root of its own: the settings GUI reads the installed veltrine.xml without complaint and
# runs the installed program as the preview in its own window, and the daemon, told to
# activate, runs the installed `veltrine --root` on the screen. XScreenSaver refuses to run
# hacks as root, so a root run goes through an unprivileged user made here (and removed again).
# Usage: xscreensaver.sh VELTRINE TEST_WINDOW RENDER DEB (DEB empty where there is no dpkg)
source "$(dirname "$0")/x11_test_lib.sh"
deb=${4:-}
command -v xscreensaver >/dev/null || { echo "xscreensaver is not installed: skipped"; exit 77; }
[ -n "$deb" ] || { echo "no Debian package to install (no dpkg): skipped"; exit 77; }
config_dir=/usr/share/xscreensaver/config
"$here/../packaging/install_deb.sh" "$deb" "$work/root" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: dpkg could not install $deb" >&2; exit 1; }
installed=$work/root/usr/libexec/xscreensaver/veltrine
installed_config=$work/root$config_dir
description=$installed_config/veltrine.xml
for f in "$installed" "$description"; do
  [ -f "$f" ] || { echo "FAIL: the package installed no ${f#"$work/root"}" >&2; exit 1; }
done
echo "installed from $(basename "$deb"): ${installed#"$work/root"}, ${description#"$work/root"}"
start_display 800x600x24
home=$work/home
mkdir -p "$home"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  user=veltrine-xss-test
  if ! id "$user" >/dev/null 2>&1; then
    useradd --no-create-home --home-dir "$home" --shell /bin/sh "$user"
    trap 'x11_test_cleanup; userdel "$user" 2>/dev/null || true' EXIT
  fi
  chown "$user" "$home"
  chmod 755 "$work"
  run_as=(runuser -u "$user" --)
fi
bindir=$(dirname "$installed")
as_user() {
  "${run_as[@]}" env HOME="$home" DISPLAY="$DISPLAY" PATH="$bindir:/usr/bin:/bin" "$@"
}
# runs_installed PID: true when the process runs the program that the package installed.
runs_installed() {
  [ "$(readlink "/proc/$1/exe")" = "$installed" ]
}
# user_veltrine: the pid of the user's running veltrine process, if there is one; ended
# processes that nobody has reaped yet do not count.
user_veltrine() {
  { ps -u "${user:-$(id -un)}" -o pid=,stat=,comm= || true; } |
    awk '$3 == "veltrine" && $2 !~ /^Z/ { print $1 }' | tail -n1
}
cat >"$home/.xscreensaver" <<'RC'
mode: one
selected: 0
lock: False
splash: False
programs: GL: veltrine --root
RC
chmod 644 "$home/.xscreensaver"

# The settings GUI reads the description from its config folder; a private mount puts the
# installed one there for this one process (root only, and not inside a chroot, whose root is
# no mount point), else the system's copy is read if it is the same.
if [ "$(id -u)" -eq 0 ] && ! unshare -m -p -f true 2>/dev/null; then
  echo "no private mounts here: settings check skipped"
  settings=(skip)
elif [ "$(id -u)" -eq 0 ]; then
  settings=(unshare -m -p -f sh -c "mount --bind '$installed_config' '$config_dir' && exec \"\$@\"" sh)
elif [ -f "$config_dir/veltrine.xml" ] && cmp -s "$description" "$config_dir/veltrine.xml"; then
  settings=()
else
  echo "not root and veltrine.xml is not installed: settings check skipped"
  settings=(skip)
fi
if [ "${settings[0]:-}" != skip ]; then
  "${settings[@]}" "${run_as[@]}" env HOME="$home" DISPLAY="$DISPLAY" PATH="$bindir:/usr/bin:/bin" \
    timeout 6 xscreensaver-settings --debug >"$work/settings.log" 2>&1 &
  gui=$!
  x11_test_pids+=("$gui")
  preview=
  for _ in $(seq 50); do
    preview=$(user_veltrine)
    [ -n "$preview" ] && break
    sleep 0.1
  done
  sleep 1
  if [ -n "$preview" ]; then
    args=$(tr '\0' ' ' <"/proc/$preview/cmdline")
    echo "preview: $args"
    grep -q -- '--window-id 0x' <<<"$args" || fail "the preview was not given a window: $args"
    runs_installed "$preview" || fail "the preview runs $(readlink "/proc/$preview/exe"), not the installed program"
  else
    fail "the settings GUI started no preview"
  fi
  wait "$gui" || true
  for _ in $(seq 50); do
    [ -z "$(user_veltrine)" ] && break
    sleep 0.1
  done
  [ -z "$(user_veltrine)" ] || fail "the preview outlived the settings GUI"
  grep -q "reading $config_dir/veltrine.xml" "$work/settings.log" || fail "the settings GUI did not read veltrine.xml"
  if grep -iE 'veltrine.*(warning|error)|parser error' "$work/settings.log"; then
    fail "the settings GUI complained about veltrine.xml"
  fi
fi

# The daemon: activate, find our program drawing on its window, then let it stop everything.
# As root, the daemon and the settings GUI each get a process namespace of their own, which
# also reaps the programs they leave behind when they end.
reaper=()
[ "$(id -u)" -eq 0 ] && reaper=(unshare -p -f)
"${reaper[@]}" "${run_as[@]}" env HOME="$home" DISPLAY="$DISPLAY" PATH="$bindir:/usr/bin:/bin" \
  xscreensaver --no-splash >"$work/daemon.log" 2>&1 &
daemon=$!
x11_test_pids+=("$daemon")
for _ in $(seq 50); do
  as_user xscreensaver-command -time >/dev/null 2>&1 && break
  sleep 0.1
done
as_user xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate failed"
hack=
for _ in $(seq 100); do
  hack=$(user_veltrine)
  [ -n "$hack" ] && break
  sleep 0.1
done
if [ -n "$hack" ]; then
  echo "daemon runs: $(tr '\0' ' ' <"/proc/$hack/cmdline")($(readlink "/proc/$hack/exe"))"
  runs_installed "$hack" || fail "the daemon runs $(readlink "/proc/$hack/exe"), not the installed program"
  tr '\0' '\n' <"/proc/$hack/environ" | grep -q '^XSCREENSAVER_WINDOW=' ||
    fail "the daemon gave no XSCREENSAVER_WINDOW"
  wait_lit root || fail "nothing on the screen while the daemon runs veltrine"
  echo "lit pixels on the screen: $(lit_pixels "$work/wait.png")"
else
  fail "the daemon did not run veltrine; $(cat "$work/daemon.log")"
fi
as_user xscreensaver-command -exit >/dev/null || true
for _ in $(seq 50); do
  [ -z "$(user_veltrine)" ] && ! kill -0 "$daemon" 2>/dev/null && break
  sleep 0.1
done
[ -z "$(user_veltrine)" ] || fail "veltrine still runs after the daemon ended"
finish
