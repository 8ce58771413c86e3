#!/usr/bin/env bash
# Installs a .deb with dpkg into a scratch root of its own (a fresh dpkg database there),
# leaving the system's untouched. The scratch database lists this machine's packages that
# the .deb depends on, so dpkg checks the package's dependencies against what is installed
# here; the programs it installs run with the system's libraries.
# Usage: install_deb.sh DEB ROOT (ROOT is made if missing); as root or not.
set -euo pipefail
# dpkg wants ldconfig and start-stop-daemon in PATH; a normal user's PATH lacks their folders.
export PATH=$PATH:/usr/sbin:/sbin
deb=$1
root=$2
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root/var/log"
[ -f "$admin/status" ] || : >"$admin/status"
arch=$(dpkg --print-architecture)
# Every package name of Depends, alternatives included; the ones present here are copied.
for p in $(dpkg-deb -f "$deb" Depends | tr ',|' '\n' | sed -E 's/\(.*\)//; s/:.*//; s/[[:space:]]//g' | sort -u); do
  if grep -qx "Package: $p" "$admin/status"; then continue; fi
  entry=$(dpkg-query -s "$p:$arch" 2>/dev/null || dpkg-query -s "$p" 2>/dev/null || true)
  [ -n "$entry" ] || continue
  printf '%s\n\n' "$entry" >>"$admin/status"
  # Their file lists stay empty: none of their files is in the scratch root.
  list=$p
  grep -qx 'Multi-Arch: same' <<<"$entry" && list=$p:$arch
  : >"$admin/info/$list.list"
done
dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-not-root -i "$deb"
