#!/usr/bin/env bash
# Builds the release files into $VELTRINE_BUILD_ROOT/release (default: build/release): the
# Debian package of the Linux program, veltrine_<version>_<arch>.deb, the Windows archive
# VeltrineW32-<version>.zip and the Windows installer packages
# VeltrineW32-<version>-x86.msi and VeltrineW32-<version>-x64.msi, each Windows file with its
# SHA-256 sum beside it (FILE.sha256). The version is the project's, from CMakeLists.txt.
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
mkdir -p "$release"

# version_of BUILD: the project's version as that build configured it.
version_of() {
  sed -n 's/^#define VELTRINE_VERSION "\(.*\)"$/\1/p' "$1/generated/veltrine_version.h"
}

if [ "$what" != windows ]; then
  "$root/scripts/build.sh" native
  cmake --build "$out/native" --target package >/dev/null
  deb=$out/native/package/veltrine_$(version_of "$out/native")_$(dpkg --print-architecture).deb
  cp "$deb" "$release/"
  echo "$release/$(basename "$deb")"
fi
if [ "$what" != deb ]; then
  "$root/scripts/build.sh" win32
  "$root/scripts/build.sh" win64
  version=$(version_of "$out/win32")
  "$root/scripts/windows-zip.sh" "$version" "$out/win32/VeltrineW32.scr" \
    "$out/win64/VeltrineW32.scr" "$release"
  # The builds made the installer packages beside their modules.
  for msi in "$out/win32/VeltrineW32-$version-x86.msi" "$out/win64/VeltrineW32-$version-x64.msi"; do
    cp "$msi" "$release/"
    (cd "$release" && sha256sum "$(basename "$msi")" >"$(basename "$msi").sha256")
    echo "$release/$(basename "$msi")"
  done
fi
