#!/usr/bin/env bash
# The Windows release archive, made from two stand-in modules: the expected entries in a
# fixed order, the modules unchanged, Windows line ends in the texts, the change log from
# CHANGELOG.md from this version on, sums that check, the same bytes again from another run
# at another time with other file dates and modes, the release date where no
# SOURCE_DATE_EPOCH is given, and no archive for a version that CHANGELOG.md lacks.
# Usage: windows_zip.sh SOURCE_DIR VERSION
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../test-lib.sh
source "$here/../test-lib.sh"
src=$1
version=$2
zip_script=$src/scripts/windows-zip.sh
name=VeltrineW32-$version

head -c 70001 /dev/urandom >"$work/m32.scr"
head -c 90001 /dev/urandom >"$work/m64.scr"
(umask 077 && "$zip_script" "$version" "$work/m32.scr" "$work/m64.scr" "$work/one") >/dev/null ||
  fail "windows-zip.sh failed"
sleep 2
touch -d '2001-02-03 04:05:06' "$work/m32.scr" "$work/m64.scr"
chmod 600 "$work/m32.scr"
(umask 022 && cd "$work" && "$zip_script" "$version" m32.scr m64.scr two) >/dev/null ||
  fail "windows-zip.sh failed from a relative folder"
cmp "$work/one/$name.zip" "$work/two/$name.zip" || fail "two runs gave different archives"

zip=$work/one/$name.zip
unzip -Z1 "$zip" >"$work/entries"
printf '%s\n' VeltrineW32.scr VeltrineW32-x64.scr LICENSE.txt INSTALL.txt CHANGELOG.txt SHA256SUMS.txt |
  diff -u - "$work/entries" || fail "the archive's entries"
unzip -q "$zip" -d "$work/x"
cmp -s "$work/x/VeltrineW32.scr" "$work/m32.scr" || fail "VeltrineW32.scr is not the 32-bit module"
cmp -s "$work/x/VeltrineW32-x64.scr" "$work/m64.scr" || fail "VeltrineW32-x64.scr is not the 64-bit module"
for text in LICENSE.txt INSTALL.txt CHANGELOG.txt SHA256SUMS.txt; do
  if grep -qv $'\r$' "$work/x/$text"; then fail "$text has lines without Windows line ends"; fi
done
tr -d '\r' <"$work/x/LICENSE.txt" | cmp -s - "$src/LICENSE" || fail "LICENSE.txt is not LICENSE"
# The change log is CHANGELOG.md from this version's heading on, nothing unreleased.
# sed reads the whole file, so that no writer is cut off by a reader that stops early.
sed -n '1{s/\r$//;p}' "$work/x/CHANGELOG.txt" | grep -qE "^## \[$version\] - " ||
  fail "CHANGELOG.txt does not start with version $version"
tr -d '\r' <"$work/x/CHANGELOG.txt" | cmp -s - <(sed -n "/^## \[$version\] - /,\$p" "$src/CHANGELOG.md") ||
  fail "CHANGELOG.txt is not CHANGELOG.md from version $version on"
for words in "VeltrineW32 $version" 'right-click|Right-click' '"Install"' 'System32' 'SysWOW64' \
  'HKEY_CURRENT_USER\\Software\\VeltrineW32' 'administrator rights' \
  'certutil -hashfile VeltrineW32.scr SHA256' 'Get-FileHash' '"More info", then "Run anyway"' \
  'Properties, tick "Unblock"' "VeltrineW32-$version-x64.msi" "VeltrineW32-$version-x86.msi" \
  "msiexec /i VeltrineW32-$version-x64.msi /qn" "msiexec /x VeltrineW32-$version-x64.msi /qn" \
  '"Choose VeltrineW32 as screen saver"' 'control desk.cpl,,@screensaver' 'Windows Vista' \
  'CHANGELOG.txt'; do
  grep -qE "$words" "$work/x/INSTALL.txt" || fail "INSTALL.txt does not say $words"
done
(cd "$work/x" && tr -d '\r' <SHA256SUMS.txt | sha256sum --quiet -c -) || fail "SHA256SUMS.txt does not check"
[ "$(cut -d' ' -f3 <"$work/x/SHA256SUMS.txt" | tr -d '\r' | tr '\n' ' ')" = \
  "VeltrineW32.scr VeltrineW32-x64.scr LICENSE.txt INSTALL.txt CHANGELOG.txt " ] || fail "SHA256SUMS.txt lists other files"
(cd "$work/one" && sha256sum --quiet -c "$name.zip.sha256") || fail "the archive's own sum does not check"

# Every entry is dated SOURCE_DATE_EPOCH, in UTC.
SOURCE_DATE_EPOCH=1700000000 "$zip_script" "$version" "$work/m32.scr" "$work/m64.scr" "$work/dated" >/dev/null
dates=$(unzip -Z -T "$work/dated/$name.zip" | awk '/^-/ { print $(NF-1) }' | sort -u)
[ "$dates" = "20231114.221320" ] || fail "entries dated $dates, not 20231114.221320"

# Without SOURCE_DATE_EPOCH, the release date in CMakeLists.txt, also in a tree without git
# history such as a release tarball.
tree=$work/tarball
mkdir -p "$tree/scripts"
cp "$zip_script" "$src/scripts/release-date.sh" "$src/scripts/changelog.sh" "$tree/scripts/"
cp "$src/LICENSE" "$src/CMakeLists.txt" "$src/CHANGELOG.md" "$tree/"
release=$(sed -nE 's/^set\(VELTRINE_RELEASE_DATE (.*)\)$/\1/p' "$src/CMakeLists.txt")
(unset SOURCE_DATE_EPOCH && "$tree/scripts/windows-zip.sh" "$version" "$work/m32.scr" "$work/m64.scr" \
  "$work/released") >/dev/null || fail "windows-zip.sh failed in a tree without git history"
dates=$(unzip -Z -T "$work/released/$name.zip" | awk '/^-/ { print $(NF-1) }' | sort -u)
expected=$(date -u -d "$release" +%Y%m%d).000000
[ "$dates" = "$expected" ] || fail "without SOURCE_DATE_EPOCH: entries dated $dates, not $expected (the release date)"

"$zip_script" "$version" "$work/missing.scr" "$work/m64.scr" "$work/bad" >/dev/null 2>&1 &&
  fail "a missing module made an archive"
[ ! -e "$work/bad/$name.zip" ] || fail "a missing module left an archive"
# A version without its entry in CHANGELOG.md gets no archive, and says why.
if "$zip_script" 0.0.1 "$work/m32.scr" "$work/m64.scr" "$work/unlogged" >/dev/null 2>"$work/unlogged.err"; then
  fail "version 0.0.1, which CHANGELOG.md lacks, made an archive"
fi
grep -q "CHANGELOG.md" "$work/unlogged.err" || fail "no word of CHANGELOG.md: $(cat "$work/unlogged.err")"
[ ! -e "$work/unlogged/VeltrineW32-0.0.1.zip" ] || fail "version 0.0.1 left an archive"
finish
