#!/usr/bin/env bash
# The Debian package of veltrine as a user gets it: its name and control fields, exactly
# the expected files with Debian's owners and modes, a stripped program built with Debian's
# hardening whose every library comes from a package it depends on, a change log made from
# CHANGELOG.md whose newest entry is its version, no lintian errors and no hardening tag even with --pedantic, and
# dpkg installing it into a scratch root (where it runs) and removing it again without a
# trace.
# Usage: deb_check.sh DEB VERSION SOURCE_DIR HARDENED (1 for a build with hardening; the
# sanitizer build has none)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../test-lib.sh
source "$here/../test-lib.sh"
# shellcheck source=elf_checks.sh
source "$here/elf_checks.sh"
deb=$1
version=$2
src=$3
hardened=$4
arch=$(dpkg --print-architecture)

[ "$(basename "$deb")" = "veltrine_${version}_${arch}.deb" ] || fail "package name $(basename "$deb")"
for field in "Package veltrine" "Version $version" "Architecture $arch" "Section x11"; do
  read -r name expected <<<"$field"
  value=$(dpkg-deb -f "$deb" "$name")
  [ "$value" = "$expected" ] || fail "control field $name is '$value', not '$expected'"
done

# Owner, mode and path of every file; the folders leading to them are dpkg's business.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6, $7, $8 }' | sed 's/ *$//' | sort >"$work/files"
sort >"$work/expected" <<'FILES'
lrwxrwxrwx root/root ./usr/bin/veltrine -> ../libexec/xscreensaver/veltrine
-rwxr-xr-x root/root ./usr/bin/veltrine-add-to-xscreensaver
-rwxr-xr-x root/root ./usr/bin/veltrine-idle
-rw-r--r-- root/root ./usr/share/man/man1/veltrine-idle.1.gz
-rw-r--r-- root/root ./usr/share/veltrine/veltrine-idle.desktop
-rwxr-xr-x root/root ./usr/libexec/xscreensaver/veltrine
-rw-r--r-- root/root ./usr/share/xscreensaver/config/veltrine.xml
-rw-r--r-- root/root ./usr/share/applications/screensavers/veltrine.desktop
-rw-r--r-- root/root ./usr/share/man/man1/veltrine-add-to-xscreensaver.1.gz
-rw-r--r-- root/root ./usr/share/man/man6/veltrine.6x.gz
-rw-r--r-- root/root ./usr/share/doc/veltrine/README.Debian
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
stripped "$work/x/usr/bin/veltrine-idle" || fail "the packaged veltrine-idle is not stripped"
cmp -s "$work/x/usr/share/xscreensaver/config/veltrine.xml" "$src/x11/veltrine.xml" ||
  fail "the settings description differs from x11/veltrine.xml"
for page in man6/veltrine.6x:veltrine man1/veltrine-add-to-xscreensaver.1:x11 man1/veltrine-idle.1:idle; do
  folder=${page#*:}
  page=${page%:*}
  zcat "$work/x/usr/share/man/$page.gz" | cmp -s - "$src/$folder/$(basename "$page")" ||
    fail "the manual page $page differs from $folder/$(basename "$page")"
done
cmp -s "$work/x/usr/share/veltrine/veltrine-idle.desktop" "$src/idle/veltrine-idle.desktop" ||
  fail "the autostart entry differs from idle/veltrine-idle.desktop"
cmp -s "$work/x/usr/bin/veltrine-add-to-xscreensaver" "$src/x11/veltrine-add-to-xscreensaver.sh" ||
  fail "veltrine-add-to-xscreensaver differs from x11/veltrine-add-to-xscreensaver.sh"
cmp -s "$work/x/usr/share/applications/screensavers/veltrine.desktop" "$src/x11/veltrine.desktop" ||
  fail "the desktop file differs from x11/veltrine.desktop"
cmp -s "$work/x/usr/share/doc/veltrine/README.Debian" "$src/x11/README.Debian" ||
  fail "README.Debian differs from x11/README.Debian"
cmp -s "$work/x/usr/share/doc/veltrine/copyright" "$src/LICENSE" || fail "copyright is not LICENSE"
# The newest entry is this version's; every entry has its heading and its signature.
zcat "$work/x/usr/share/doc/veltrine/changelog.gz" >"$work/changelog"
head -n1 "$work/changelog" | grep -qF "veltrine ($version) " ||
  fail "the change log does not start with version $version"
headings=$(grep -c '^veltrine (' "$work/changelog" || true)
signatures=$(grep -cE '^ -- .+ <[^>]+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} ' "$work/changelog" || true)
{ [ "$headings" -gt 0 ] && [ "$headings" -eq "$signatures" ]; } ||
  fail "the change log has $headings entries and $signatures signatures: $(cat "$work/changelog")"
grep -q '^  \* ' "$work/changelog" || fail "the change log lists no changes"
# It is CHANGELOG.md's, every release of it, signed by the package's maintainer.
"$src/scripts/changelog.sh" debian "$src/CHANGELOG.md" veltrine "$(dpkg-deb -f "$deb" Maintainer)" |
  diff -u - "$work/changelog" >"$work/changelog.diff" ||
  fail "the change log is not CHANGELOG.md's: $(cat "$work/changelog.diff")"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  fail "dpkg-parsechangelog reads version $(dpkg-parsechangelog -l "$work/changelog" -S Version), not $version"

# Debian's hardening, as hardening-check sees it. Stack clash protection shows only in a
# function with a frame large enough to need probes, which the program may not have; the
# marks of control-flow protection reach the program only when the C library's own start
# files carry them too (Debian 12's do not), so there the compiler's flag has to do. Newer
# hardening-check asks for AArch64's branch protection whatever the program's machine.
if [ "$hardened" != 1 ]; then
  echo "a build without hardening: hardening-check left out"
elif command -v hardening-check >/dev/null; then
  hardening-check "$program" >"$work/hardening" 2>&1 || true
  sed 1d "$work/hardening"
  start_files_marked=1
  for f in Scrt1.o crti.o crtn.o; do
    readelf -n "$(gcc -print-file-name="$f")" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK' || start_files_marked=0
  done
  aarch64=0
  readelf -h "$program" | grep -q 'Machine:.*AArch64' && aarch64=1
  while IFS=: read -r check verdict; do
    check=${check# }
    case "$verdict" in
      " yes"*) ;;
      " unknown, no -fstack-clash-protection"*) [ "$check" = "Stack clash protection" ] || fail "hardening-check: $check:$verdict" ;;
      *) { [ "$check" = "Control flow integrity" ] && [ "$start_files_marked" -eq 0 ]; } ||
        { [ "$check" = "Branch Protection" ] && [ "$aarch64" -eq 0 ]; } ||
        fail "hardening-check: $check:$verdict" ;;
    esac
  done < <(sed 1d "$work/hardening")
  [ "$(sed 1d "$work/hardening" | grep -c ': yes')" -ge 5 ] || fail "hardening-check gave no report"
else
  fail "hardening-check is not installed (scripts/install-deps.sh installs it)"
fi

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
  # Its hardening tags are informational ones, shown with --display-info. Its scratch files
  # go with the test's own; lintian leaves some of them behind.
  TMPDIR=$work lintian --pedantic --display-info --fail-on error "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian found errors"
  grep -v 'running with root privileges' "$work/lintian" || true
  if [ "$hardened" = 1 ] && grep -qE '^[EWIPX]: [^ ]+: hardening-' "$work/lintian"; then
    fail "lintian reports the program's hardening"
  fi
  echo "lintian --pedantic --display-info: $(grep -c '^E:' "$work/lintian" || true) errors," \
    "$(grep -c '^W:' "$work/lintian" || true) warnings, $(grep -cE '^[IP]:' "$work/lintian" || true) notes"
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
