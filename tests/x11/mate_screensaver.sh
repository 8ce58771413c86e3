#!/usr/bin/env bash
# MATE's screen saver with veltrine as its Debian package installs it, into a scratch root:
# the package's desktop file passes desktop-file-validate, and with veltrine chosen by the
# two gsettings commands that README gives, mate-screensaver told to activate runs the
# installed `veltrine --root` on its own window, which then shows the spiral's grey outlines
# and coloured squares. mate-screensaver runs only programs that lie in XScreenSaver's folder
# of programs (or its own), so in a mount namespace of its own that folder is the scratch
# root's, which also leaves every other screen saver out of its reach. It gets a D-Bus
# session bus, a home and settings of its own.
# Usage: mate_screensaver.sh TEST_WINDOW DEB (no DEB where there is no dpkg: skipped)
set -euo pipefail
hackdir=/usr/libexec/xscreensaver
if [ "${1:-}" != --inside ]; then
  for program in mate-screensaver dbus-run-session gsettings desktop-file-validate unshare; do
    command -v "$program" >/dev/null || { echo "no $program: skipped"; exit 77; }
  done
  [ -n "${2:-}" ] || { echo "no Debian package to install (no dpkg): skipped"; exit 77; }
  [ -d "$hackdir" ] || { echo "no $hackdir (XScreenSaver is not installed): skipped"; exit 77; }
  namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
  "${namespace[@]}" true 2>/dev/null || { echo "cannot make a mount namespace here: skipped"; exit 77; }
  share=$(mktemp -d /tmp/veltrine-mate.XXXXXX)
  trap 'rm -rf -- "$share"' EXIT
  mkdir -m 700 "$share/run"
  mkdir "$share/home"
  # The session bus starts the settings' service with the environment it was given itself.
  env HOME="$share/home" XDG_RUNTIME_DIR="$share/run" XDG_CONFIG_HOME="$share/home/.config" \
    XDG_CACHE_HOME="$share/home/.cache" XDG_DATA_DIRS="$share/root/usr/share:/usr/share" \
    XDG_CURRENT_DESKTOP=MATE NO_AT_BRIDGE=1 PATH="$share/root/usr/bin:/usr/bin:/bin" \
    "${namespace[@]}" dbus-run-session -- bash "$0" --inside "$share" "$@"
  exit
fi
share=$2
# shellcheck disable=SC2034 # keep_display_open runs it
test_window=$3
deb=$4
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
root=$share/root
"$(dirname "$0")/../packaging/install_deb.sh" "$deb" "$root" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "dpkg could not install $deb"; finish; }
desktop=$root/usr/share/applications/screensavers/veltrine.desktop
[ -f "$desktop" ] || { fail "the package installed no ${desktop#"$root"}"; finish; }
# Hints (a category of the menu's own) are no fault.
desktop-file-validate "$desktop" >"$work/validate" 2>&1 || fail "desktop-file-validate failed"
grep -v ': hint: ' "$work/validate" && fail "desktop-file-validate found faults"
mount --bind "$root$hackdir" "$hackdir"

start_x11_display 800x600x24
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-veltrine']"
# A lock would be the next step after the picture; not this test's.
gsettings set org.mate.screensaver lock-enabled false
mate-screensaver --no-daemon --debug >"$work/mate.log" 2>&1 &
saver=$!
track "$saver"
for _ in $(seq 100); do
  mate-screensaver-command --query >/dev/null 2>&1 && break
  sleep 0.1
done
mate_log() {
  printf "mate-screensaver's log:\n%s" "$(grep -E 'gs_job|theme|command' "$work/mate.log" | tail -n 20)"
}
mate-screensaver-command --activate >/dev/null 2>&1 || fail "mate-screensaver-command --activate failed; $(mate_log)"
hack=
for _ in $(seq 150); do
  hack=$(descendant_named "$saver" veltrine) && break
  sleep 0.1
done
if [ -n "$hack" ]; then
  echo "mate-screensaver runs: $(tr '\0' ' ' <"/proc/$hack/cmdline")"
  cmp -s "/proc/$hack/exe" "$root$hackdir/veltrine" || fail "mate-screensaver runs another program than the installed one"
  tr '\0' '\n' <"/proc/$hack/environ" | grep -q '^XSCREENSAVER_WINDOW=' ||
    fail "mate-screensaver gave veltrine no window in XSCREENSAVER_WINDOW"
  if wait_lit root; then
    # A few frames in, past the first.
    sleep 1
    capture root "$work/mate.png"
    check_picture "mate-screensaver" "$work/mate.png"
  else
    fail "nothing on the screen while mate-screensaver runs veltrine"
  fi
else
  fail "mate-screensaver did not run veltrine; $(mate_log)"
fi
mate-screensaver-command --exit >/dev/null 2>&1 || true
for _ in $(seq 50); do
  alive "$saver" || break
  sleep 0.1
done
alive "$saver" && fail "mate-screensaver did not end when told to"
if [ -n "$hack" ] && alive "$hack"; then fail "veltrine still runs after mate-screensaver ended"; fi
finish
