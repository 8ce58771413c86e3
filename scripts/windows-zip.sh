#!/usr/bin/env bash
# Makes the Windows release archive VeltrineW32-VERSION.zip from the two built modules: the
# 32-bit VeltrineW32.scr, the 64-bit one as VeltrineW32-x64.scr, the licence, a short
# install note and their SHA-256 sums, plus the archive's own sum beside it. The same
# inputs give the same bytes: fixed order and modes, and every entry dated
# SOURCE_DATE_EPOCH (default: the release date, VELTRINE_RELEASE_DATE in CMakeLists.txt,
# so that a tree without git history, such as a release tarball, gives the same bytes).
# Usage: scripts/windows-zip.sh VERSION MODULE32 MODULE64 OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 4 ] || { echo "usage: $0 VERSION MODULE32 MODULE64 OUT_DIR" >&2; exit 2; }
version=$1
module32=$2
module64=$3
outdir=$4
for f in "$module32" "$module64"; do
  [ -s "$f" ] || { echo "windows-zip: no module at $f" >&2; exit 1; }
done
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  release_date=$(sed -nE 's/^set\(VELTRINE_RELEASE_DATE ([0-9]{4}-[0-9]{2}-[0-9]{2})\)$/\1/p' "$root/CMakeLists.txt")
  if [ -z "$release_date" ] || ! SOURCE_DATE_EPOCH=$(date -u -d "$release_date 00:00:00" +%s); then
    echo "windows-zip: no VELTRINE_RELEASE_DATE in $root/CMakeLists.txt; set SOURCE_DATE_EPOCH" >&2
    exit 1
  fi
fi
# Zip's dates start in 1980.
[ "$SOURCE_DATE_EPOCH" -ge 315532800 ] || SOURCE_DATE_EPOCH=315532800

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
name=VeltrineW32-$version
zipfile=$outdir/$name.zip
# crlf: text files read by Windows users get Windows line ends.
crlf() { sed 's/\r$//; s/$/\r/'; }

cp "$module32" "$stage/VeltrineW32.scr"
cp "$module64" "$stage/VeltrineW32-x64.scr"
crlf <"$root/LICENSE" >"$stage/LICENSE.txt"
crlf >"$stage/INSTALL.txt" <<NOTE
VeltrineW32 $version, an OpenGL screen saver for Windows

VeltrineW32.scr       the screen saver, 32-bit: runs on 32-bit and 64-bit Windows
VeltrineW32-x64.scr   the same screen saver built for 64-bit Windows only
SHA256SUMS.txt        the SHA-256 sums of the files here

Installing: choose one of the two modules (both show up as "VeltrineW32").
1. Put it where it can stay: Windows runs the screen saver from where the file is.
   To offer it to every user, copy it into C:\\Windows\\System32 with Explorer.
   On 64-bit Windows a 32-bit program that copies files there lands them in
   C:\\Windows\\SysWOW64 instead, where the screen saver settings do not look.
2. Right-click the file and choose "Install". The screen saver settings open
   with VeltrineW32 chosen; "Settings..." changes how it looks.

Removing: choose another screen saver and delete the file. The settings stay in
the registry under HKEY_CURRENT_USER\\Software\\VeltrineW32 until that key is
deleted too.
NOTE
entries=(VeltrineW32.scr VeltrineW32-x64.scr LICENSE.txt INSTALL.txt)
(cd "$stage" && sha256sum "${entries[@]}") | crlf >"$stage/SHA256SUMS.txt"
entries+=(SHA256SUMS.txt)

chmod 644 "${entries[@]/#/$stage/}"
touch -d "@$SOURCE_DATE_EPOCH" "${entries[@]/#/$stage/}"
mkdir -p "$outdir"
rm -f "$zipfile"
# -X: no owner or extra time fields; -D: no folder entries; UTC: zip stores local time.
(cd "$stage" && TZ=UTC zip -X -D -q -9 "$stage/$name.zip" "${entries[@]}")
mv "$stage/$name.zip" "$zipfile"
(cd "$outdir" && sha256sum "$name.zip" >"$name.zip.sha256")
echo "$zipfile"
