#!/usr/bin/env bash
# Makes the Windows release archive VeltrineW32-VERSION.zip from the two built modules: the
# 32-bit VeltrineW32.scr, the 64-bit one as VeltrineW32-x64.scr, the licence, a short
# install note (which also tells of the installer packages), the change log of this version
# and the older ones from CHANGELOG.md (which must have this version), and their SHA-256
# sums, plus the archive's own sum beside it. The same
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
# shellcheck source=release-date.sh
source "$root/scripts/release-date.sh"
set_source_date windows-zip "$root" || exit 1
# Zip's dates start in 1980.
[ "$SOURCE_DATE_EPOCH" -ge 315532800 ] || SOURCE_DATE_EPOCH=315532800

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
name=VeltrineW32-$version
zipfile=$outdir/$name.zip
# crlf: text files read by Windows users get Windows line ends.
crlf() { sed 's/\r$//; s/$/\r/'; }

"$root/scripts/changelog.sh" released "$root/CHANGELOG.md" "$version" | crlf >"$stage/CHANGELOG.txt" ||
  { echo "windows-zip: CHANGELOG.md has no usable entry for $version" >&2; exit 1; }
cp "$module32" "$stage/VeltrineW32.scr"
cp "$module64" "$stage/VeltrineW32-x64.scr"
crlf <"$root/LICENSE" >"$stage/LICENSE.txt"
crlf >"$stage/INSTALL.txt" <<NOTE
VeltrineW32 $version, an OpenGL screen saver for Windows Vista and later
(Windows 7, 8, 8.1, 10 and 11 too)

VeltrineW32.scr       the screen saver, 32-bit: runs on 32-bit and 64-bit Windows
VeltrineW32-x64.scr   the same screen saver built for 64-bit Windows only
CHANGELOG.txt         what this version and the earlier ones changed
SHA256SUMS.txt        the SHA-256 sums of the files here

Checking the download: the SHA-256 sum of the archive is published beside it
(VeltrineW32-$version.zip.sha256), and SHA256SUMS.txt holds those of the files
in it. Windows computes a file's sum in a command prompt with
    certutil -hashfile VeltrineW32.scr SHA256
or in PowerShell with
    Get-FileHash VeltrineW32.scr

The files are not signed, so SmartScreen may warn when one that came from the
internet is opened: choose "More info", then "Run anyway". Or, before unpacking,
right-click the archive, choose Properties, tick "Unblock" and press OK.

Installing with the installer: the release also has VeltrineW32-$version-x64.msi
for 64-bit Windows and VeltrineW32-$version-x86.msi for 32-bit Windows.
1. Open the one for your Windows. It asks for administrator rights, puts the
   right module into C:\\Windows\\System32 for every user, adds VeltrineW32 to
   Apps & Features, and replaces an older version.
2. Make it the screen saver: in the Start menu, open
   "Choose VeltrineW32 as screen saver", which opens Windows' screen saver
   settings; pick VeltrineW32 in the list and press OK. The command
       control desk.cpl,,@screensaver
   opens the same settings.
"VeltrineW32 settings" in the Start menu changes how it looks: it opens a copy
of the module, C:\\Program Files\\VeltrineW32\\VeltrineW32.exe, since a shortcut
to a .scr would start the screen saver. Administrators can install and remove
it silently:
    msiexec /i VeltrineW32-$version-x64.msi /qn
    msiexec /x VeltrineW32-$version-x64.msi /qn

Installing by hand: choose one of the two modules (both show up as "VeltrineW32").
1. Put it where it can stay: Windows runs the screen saver from where the file is.
   To offer it to every user, copy it into C:\\Windows\\System32, which needs
   administrator rights (Explorer asks for them). On 64-bit Windows copy it with
   Explorer or a 64-bit command prompt: the files that a 32-bit program writes
   there are redirected to C:\\Windows\\SysWOW64.
2. Right-click the file and choose "Install". The screen saver settings open
   with VeltrineW32 chosen; "Settings..." changes how it looks.

Removing: uninstall VeltrineW32 in Apps & Features if the installer put it
there; otherwise choose another screen saver and delete the file. The settings
stay in the registry under HKEY_CURRENT_USER\\Software\\VeltrineW32, as those of
Windows' own screen savers stay, until that key is deleted too.
NOTE
entries=(VeltrineW32.scr VeltrineW32-x64.scr LICENSE.txt INSTALL.txt CHANGELOG.txt)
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
