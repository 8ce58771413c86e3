#!/usr/bin/env bash
# The Debian package of veltrine as a user gets it: its name and control fields, exactly
# the expected files with Debian's owners and modes, a stripped program whose every
# library comes from a package it depends on, no lintian errors, and dpkg installing it
# into a scratch root (where it runs) and removing it again without a trace.
# Usage: deb_check.sh DEB VERSION SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../test-lib.sh
source "$here/../test-lib.sh"
# shellcheck source=elf_checks.sh
source "$here/elf_checks.sh"
deb=$1
version=$2
src=$3
arch=$(dpkg --print-architecture)

[ "$(basename "$deb")" = "veltrine_${version}_${arch}.deb" ] || fail "package name $(basename "$deb")"
for field in "Package veltrine" "Version $version" "Architecture $arch" "Section x11"; do
  read -r name expected <<<"$field"
  value=$(dpkg-deb -f "$deb" "$name")
  [ "$value" = "$expected" ] || fail "control field $name is '$value', not '$expected'"
done

# Owner, mode and path of every file; the folders leading to them are dpkg's business.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort >"$work/files"
sort >"$work/expected" <<'FILES'
-rwxr-xr-x root/root ./usr/libexec/xscreensaver/veltrine
-rw-r--r-- root/root ./usr/share/xscreensaver/config/veltrine.xml
-rw-r--r-- root/root ./usr/share/man/man6/veltrine.6.gz
-rw-r--r-- root/root ./usr/share/doc/veltrine/copyright
-rw-r--r-- root/root ./usr/share/doc/veltrine/changelog.gz
FILES
diff -u "$work/expected" "$work/files" || fail "the package holds other files than expected"
if dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' | grep .; then
  fail "folders not root-owned with mode 755"
fi

dpkg-deb -x "$deb" "$work/x"
program=$work/x/usr/libexec/xscreensaver/veltrine
stripped "$program" || fail "the packaged program is not stripped"
cmp -s "$work/x/usr/share/xscreensaver/config/veltrine.xml" "$src/x11/veltrine.xml" ||
  fail "the settings description differs from x11/veltrine.xml"
zcat "$work/x/usr/share/man/man6/veltrine.6.gz" | cmp -s - "$src/x11/veltrine.6" ||
  fail "the manual page differs from x11/veltrine.6"
cmp -s "$work/x/usr/share/doc/veltrine/copyright" "$src/LICENSE" || fail "copyright is not LICENSE"
zcat "$work/x/usr/share/doc/veltrine/changelog.gz" | head -n1 | grep -qF "veltrine ($version) " ||
  fail "the change log does not start with version $version"

# Each library the program loads belongs to a package named in Depends.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in $(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
  owner=$(dpkg -S "*/$lib" 2>/dev/null | sed -nE "s/^([^:]+):$arch: .*/\1/p" | head -n1)
  if [ -z "$owner" ]; then
    fail "no installed package holds $lib"
  elif ! tr ',|' '\n' <<<"$depends" | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -qx "$owner"; then
    fail "$lib comes from $owner, which Depends does not name"
  fi
done

if command -v lintian >/dev/null; then
  # lintian warns about running as root; that is no finding about the package.
  # Its scratch files go with the test's own; lintian leaves some of them behind.
  TMPDIR=$work lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || fail "lintian found errors"
  grep -v 'running with root privileges' "$work/lintian" || true
  echo "lintian: $(grep -c '^E:' "$work/lintian" || true) errors, $(grep -c '^W:' "$work/lintian" || true) warnings"
else
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
fi

root=$work/root
if "$here/install_deb.sh" "$deb" "$root" >"$work/dpkg.log" 2>&1; then
  [ "$(dpkg --root="$root" -s veltrine | sed -n 's/^Status: //p')" = "install ok installed" ] ||
    fail "dpkg does not list veltrine as installed"
  "$root/usr/libexec/xscreensaver/veltrine" --help >/dev/null ||
    fail "the installed program does not run: --help gave exit code $?"
  PATH=$PATH:/usr/sbin:/sbin dpkg --root="$root" --log="$root/var/log/dpkg.log" --force-not-root -r veltrine >>"$work/dpkg.log" 2>&1 ||
    fail "dpkg -r failed: $(cat "$work/dpkg.log")"
  left=$(find "$root" -path "$root/var" -prune -o -print | grep -vx "$root" || true)
  [ -z "$left" ] || fail "removing the package left: $left"
else
  fail "dpkg could not install the package: $(cat "$work/dpkg.log")"
fi
finish
