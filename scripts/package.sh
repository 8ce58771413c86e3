#!/usr/bin/env bash
# Builds the release files into $VELTRINE_BUILD_ROOT/release (default: build/release): the
# Debian package of the Linux program, veltrine_<version>_<arch>.deb, the web page as one
# offline file, veltrine-<version>.html, the Windows archive
# VeltrineW32-<version>.zip and the Windows installer packages
# VeltrineW32-<version>-x86.msi and VeltrineW32-<version>-x64.msi, each with its SHA-256 sum
# beside it (FILE.sha256); then SHA256SUMS of them all and the release notes,
# release-notes-<version>.md: the version's section of CHANGELOG.md and the files with their
# sizes and sums. The version is the project's, from CMakeLists.txt, which configuring holds
# to CHANGELOG.md's newest release. "all" starts from an empty folder; "deb" (with the page)
# or "windows" replace their own files and write the sums and notes again over what the
# folder holds of this version.
# Usage: scripts/package.sh [all|deb|windows]   (default: all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${VELTRINE_BUILD_ROOT:-$root/build}
what=${1:-all}
case "$what" in
  all | deb | windows) ;;
  *) echo "usage: $0 [all|deb|windows]" >&2; exit 2 ;;
esac
release=$out/release
[ "$what" != all ] || rm -rf "$release"
mkdir -p "$release"

# version_of BUILD: the project's version as that build configured it.
version_of() {
  sed -n 's/^#define VELTRINE_VERSION "\(.*\)"$/\1/p' "$1/generated/veltrine_version.h"
}
# publish FILE [NAME]: FILE into the release folder (as NAME), with its sum beside it.
publish() {
  local name=${2:-$(basename "$1")}
  cp "$1" "$release/$name"
  (cd "$release" && sha256sum "$name" >"$name.sha256")
  echo "$release/$name"
}

if [ "$what" != windows ]; then
  "$root/scripts/build.sh" native
  cmake --build "$out/native" --target package >/dev/null
  version=$(version_of "$out/native")
  publish "$out/native/package/veltrine_${version}_$(dpkg --print-architecture).deb"
  publish "$out/web/veltrine.html" "veltrine-$version.html"
fi
if [ "$what" != deb ]; then
  "$root/scripts/build.sh" win32
  "$root/scripts/build.sh" win64
  version=$(version_of "$out/win32")
  # windows-zip.sh writes the archive's sum itself.
  "$root/scripts/windows-zip.sh" "$version" "$out/win32/VeltrineW32.scr" \
    "$out/win64/VeltrineW32.scr" "$release"
  # The builds made the installer packages beside their modules.
  publish "$out/win32/VeltrineW32-$version-x86.msi"
  publish "$out/win64/VeltrineW32-$version-x64.msi"
fi

# The files of this version, in a fixed order: the sums and the notes list them.
files=()
for f in "$release/veltrine_${version}_"*.deb "$release/veltrine-$version.html" "$release/VeltrineW32-$version.zip" \
  "$release/VeltrineW32-$version-x86.msi" "$release/VeltrineW32-$version-x64.msi"; do
  if [ -e "$f" ]; then files+=("$(basename "$f")"); fi
done
(cd "$release" && sha256sum "${files[@]}") >"$release/SHA256SUMS"
notes=$release/release-notes-$version.md
date=$("$root/scripts/changelog.sh" latest "$root/CHANGELOG.md" | cut -d' ' -f2)
{
  echo "# VeltrineW32 $version, $date"
  echo
  "$root/scripts/changelog.sh" notes "$root/CHANGELOG.md" "$version"
  echo
  echo "### Files"
  echo
  echo "| File | Size | SHA-256 |"
  echo "| --- | ---: | --- |"
  for f in "${files[@]}"; do
    echo "| \`$f\` | $(stat -c %s "$release/$f") bytes | \`$(sha256sum "$release/$f" | cut -d' ' -f1)\` |"
  done
} >"$notes"
echo "$release/SHA256SUMS"
echo "$notes"
