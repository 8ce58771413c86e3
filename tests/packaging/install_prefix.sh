#!/usr/bin/env bash
# `cmake --install --prefix P` puts every file of veltrine below P, the program
# stripped, and the manifest it writes is the uninstall list: removing what it names
# leaves nothing behind.
# Usage: install_prefix.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../test-lib.sh
source "$here/../test-lib.sh"
# shellcheck source=elf_checks.sh
source "$here/elf_checks.sh"
build=$1
src=$2
prefix=$work/a\ prefix/p

cmake --install "$build" --prefix "$prefix" --component veltrine >"$work/install.log" ||
  { cat "$work/install.log"; fail "cmake --install failed"; finish; }
(cd "$prefix" && find . \( -type f -o -type l \) | sort) >"$work/files"
sort >"$work/expected" <<'FILES'
./bin/veltrine
./bin/veltrine-add-to-xscreensaver
./bin/veltrine-idle
./share/man/man1/veltrine-idle.1
./share/veltrine/veltrine-idle.desktop
./libexec/xscreensaver/veltrine
./share/xscreensaver/config/veltrine.xml
./share/applications/screensavers/veltrine.desktop
./share/man/man1/veltrine-add-to-xscreensaver.1
./share/man/man6/veltrine.6x
FILES
diff -u "$work/expected" "$work/files" || fail "the install put other files below the prefix"
program=$prefix/libexec/xscreensaver/veltrine
if ! { [ -x "$program" ] && stripped "$program"; }; then
  fail "the installed program is not an executable, stripped"
fi
[ "$(readlink "$prefix/bin/veltrine")" = ../libexec/xscreensaver/veltrine ] ||
  fail "bin/veltrine does not link to the program: $(readlink "$prefix/bin/veltrine")"
cmp -s "$prefix/share/xscreensaver/config/veltrine.xml" "$src/x11/veltrine.xml" ||
  fail "the installed settings description differs from x11/veltrine.xml"

manifest=$build/install_manifest_veltrine.txt
sed "s|^$prefix/||" "$manifest" | sed 's|^|./|' | sort | diff -u "$work/expected" - ||
  fail "the manifest does not name exactly the installed files"
# The uninstall of the README, on the manifest of this install.
xargs -d '\n' rm -f <"$manifest"
left=$(find "$prefix" \( -type f -o -type l \))
[ -z "$left" ] || fail "files left after removing the manifest's: $left"
finish
