#!/usr/bin/env bash
# Makes the Windows Installer package VeltrineW32-VERSION-ARCH.msi (ARCH x86 or x64) from the
# module of that architecture and the icon, with wixl from resources/installer.wxs. It
# installs the module as VeltrineW32.scr into the system folder for all users, with an Apps &
# Features entry, a Start-menu shortcut that opens the settings dialog through a copy of the
# module in Program Files (resources/installer.wxs says why) and one that opens Windows' screen
# saver settings; both files carry the module's version. The product code comes from
# the version and architecture, and the files enter the package dated SOURCE_DATE_EPOCH
# (default: the release date, VELTRINE_RELEASE_DATE in CMakeLists.txt); two runs differ only
# in what wixl sets itself in the summary information: the package code, new at every run,
# and the creation time.
# Usage: scripts/windows-msi.sh VERSION ARCH MODULE ICON OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 5 ] || { echo "usage: $0 VERSION x86|x64 MODULE ICON OUT_DIR" >&2; exit 2; }
version=$1
arch=$2
module=$3
icon=$4
outdir=$5
# Windows Installer versions are up to three numbers, the first two below 256.
[[ "$version" =~ ^[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,5}$ ]] ||
  { echo "windows-msi: version '$version' is not MAJOR.MINOR.PATCH" >&2; exit 2; }
case "$arch" in
  x86)
    system_folder=SystemFolder program_files=ProgramFilesFolder win64=no
    component=2F6C1D0E-8A47-4B53-9E21-6D0B7C3A5F18 settings=6E1B9D47-3C52-4A0F-8D36-B4F2E0A7C915
    ;;
  x64)
    system_folder=System64Folder program_files=ProgramFiles64Folder win64=yes
    component=9A3E7B52-1C04-4D8F-B6A9-E05F2C81D473 settings=C47A2E90-5B1D-4F68-A3E2-7D09B6F15C84
    ;;
  *) echo "windows-msi: architecture '$arch' is not x86 or x64" >&2; exit 2 ;;
esac
for f in "$module" "$icon"; do
  [ -s "$f" ] || { echo "windows-msi: no file at $f" >&2; exit 1; }
done
for tool in wixl msibuild; do
  command -v "$tool" >/dev/null ||
    { echo "windows-msi: $tool not found; scripts/install-deps.sh installs it" >&2; exit 1; }
done
# shellcheck source=release-date.sh
source "$root/scripts/release-date.sh"
set_source_date windows-msi "$root" || exit 1
manufacturer=$(sed -n 's/^Copyright \(([cC]) \)\{0,1\}[0-9, -]* //p' "$root/LICENSE" | head -n1)
[ -n "$manufacturer" ] || { echo "windows-msi: LICENSE names no copyright holder" >&2; exit 1; }

# guid_of TEXT: a name-based GUID (the layout of RFC 4122's version 5) from TEXT's SHA-1.
guid_of() {
  local h
  h=$(printf '%s' "$1" | sha1sum | cut -c1-32)
  printf '%s-%s-5%s-%x%s-%s\n' "${h:0:8}" "${h:8:4}" "${h:13:3}" \
    $(((16#${h:16:1} & 3) | 8)) "${h:17:3}" "${h:20:12}" | tr a-f A-F
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# wixl takes the files by names relative to the folder it runs in.
cp "$module" "$stage/VeltrineW32.scr"
cp "$icon" "$stage/VeltrineW32.ico"
touch -d "@$SOURCE_DATE_EPOCH" "$stage/VeltrineW32.scr" "$stage/VeltrineW32.ico"
name=VeltrineW32-$version-$arch.msi
(cd "$stage" && wixl -a "$arch" -o "$name" \
  -D Version="$version" -D Platform="$arch" -D Manufacturer="$manufacturer" \
  -D ProductCode="$(guid_of "VeltrineW32 product $version $arch")" \
  -D SystemFolder="$system_folder" -D ProgramFilesFolder="$program_files" -D Win64="$win64" \
  -D ComponentGuid="$component" -D SettingsGuid="$settings" \
  -D Module=VeltrineW32.scr -D Icon=VeltrineW32.ico "$root/resources/installer.wxs")
# wixl leaves the File table's Version and Language empty, and Windows Installer then replaces
# an installed module by file dates; with them the higher version wins. The language is the
# version resource's (resources/version_info.rc): US English.
(cd "$stage" && msibuild "$name" -q "UPDATE File SET Version = '$version.0', Language = '1033'
  WHERE File = 'VeltrineW32.scr' OR File = 'VeltrineW32.exe'")
mkdir -p "$outdir"
mv "$stage/$name" "$outdir/$name"
echo "$outdir/$name"
