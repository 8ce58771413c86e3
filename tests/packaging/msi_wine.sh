#!/usr/bin/env bash
# The 64-bit installer package under Wine, in a fresh 64-bit prefix of its own: a silent
# install puts the module into system32, and a copy into Program Files, with one Apps &
# Features entry, a Start-menu shortcut that opens the settings dialog and one to Windows'
# screen saver settings; the File table carries the modules' version; the installed
# module runs full screen and draws; a package of a higher version replaces it, leaving one
# entry; an older package and the 32-bit package refuse; a silent uninstall leaves no file
# behind and keeps the user's settings.
# Usage: msi_wine.sh MSI MODULE ICON VERSION PREFIX SOURCE_DIR OUTPUT_DIR
set -euo pipefail
msi=$1
module=$2
icon=$3
version=$4
prefix=$5
src=$6
out=$7
# shellcheck source=../test-lib.sh
source "$src/tests/test-lib.sh"
saver_test
mkdir -p "$out"
start_display 1024x768x24 || exit 1
rm -rf "$prefix"
init_wineprefix "$prefix"
grep -q '^#arch=win64' "$prefix/system.reg" || { fail "the prefix is not 64-bit"; finish; }
# Wine's 64-bit loader: the plain one may start 32-bit programs such as msiexec and cmd, which
# see SysWOW64 in place of system32.
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine64" ] || wine64=wine

# entries: one line "KEY|DisplayVersion|Publisher|EstimatedSize" for each
# Uninstall entry named VeltrineW32 in the prefix's registry, once the server has saved it.
entries() {
  wineserver -w || true
  awk '/^\[/ { if (name == "\"VeltrineW32\"") print key "|" v "|" p "|" s
               key = $1; name = v = p = s = ""; next }
       /^"DisplayName"=/ { name = substr($0, 15) }
       /^"DisplayVersion"=/ { v = substr($0, 18) }
       /^"Publisher"=/ { p = substr($0, 13) }
       /^"EstimatedSize"=/ { s = substr($0, 17) }
       END { if (name == "\"VeltrineW32\"") print key "|" v "|" p "|" s }' \
    "$prefix/system.reg" | grep -F "CurrentVersion\\\\Uninstall\\\\" || true
}
# msiexec ARGS...: the 64-bit msiexec; its exit code.
msiexec() {
  timeout 120 "$wine64" msiexec "$@" >/dev/null 2>&1
}
windows_path() { echo "Z:${1//\//\\}"; }
# wait_lit_screen: waits up to ten seconds until the screen, black without windows, shows
# something; a window that is still being mapped cannot be read by itself.
wait_lit_screen() {
  for _ in $(seq 100); do
    capture root "$work/screen.png" 2>/dev/null && [ "$(lit_pixels "$work/screen.png")" -gt 0 ] && return 0
    sleep 0.1
  done
  return 1
}
files_now() { find "$prefix/drive_c" | sort; }
installed=$prefix/drive_c/windows/system32/VeltrineW32.scr

# check_file_versions MSI VERSION: both modules in the package's File table carry VERSION and
# the version resource's language, US English, by which Windows Installer compares them with
# an installed copy.
check_file_versions() {
  local expected
  expected=$(printf '%s %s.0 1033\n' VeltrineW32.exe "$2" VeltrineW32.scr "$2")
  msiinfo export "$1" File | awk -F '\t' 'NR > 3 { print $1, $5, $6 }' | sort >"$work/file-table"
  [ "$(cat "$work/file-table")" = "$expected" ] ||
    fail "the File table of $(basename "$1"): $(tr '\n' ';' <"$work/file-table")"
}
check_file_versions "$msi" "$version"

files_now >"$work/before"
msiexec /i "$(windows_path "$msi")" /qn || fail "msiexec /i exited with $?"
cmp -s "$installed" "$module" || fail "system32 holds no copy of the module"
[ ! -e "$prefix/drive_c/windows/syswow64/VeltrineW32.scr" ] || fail "the module went to SysWOW64"
entries >"$work/entries"
[ "$(wc -l <"$work/entries")" = 1 ] || fail "$(wc -l <"$work/entries") Uninstall entries after the install"
IFS='|' read -r entry shown_version publisher size <"$work/entries" || true
echo "Uninstall entry ${entry//\\\\/\\}: version $shown_version, publisher $publisher, size $size"
[ "$shown_version" = "\"$version\"" ] || fail "DisplayVersion $shown_version"
[ "$publisher" = "\"$(sed -n 's/^Copyright \(([cC]) \)\{0,1\}[0-9, -]* //p' "$src/LICENSE")\"" ] ||
  fail "Publisher $publisher"
[ -n "$size" ] || fail "no EstimatedSize"
# The icon Apps & Features shows: the package's, which Windows Installer keeps for the product
# and names in the product's ProductIcon.
product=$(grep -o '{[0-9A-F-]*}' <<<"$entry" || true)
product_icon=$(grep -o "^\"ProductIcon\"=\"[^\"]*${product}[^\"]*\"" "$prefix/system.reg" | head -n1 || true)
icon_file=$(sed 's/^"ProductIcon"="\(.*\)"$/\1/; s/\\\\/\//g; s/^[Cc]:/drive_c/' <<<"$product_icon")
if [ -z "$product_icon" ] || ! cmp -s "$prefix/$icon_file" "$icon"; then
  fail "the product's icon ($product_icon) is not the package's"
fi

settings_program="$prefix/drive_c/Program Files/VeltrineW32/VeltrineW32.exe"
cmp -s "$settings_program" "$module" || fail "Program Files holds no copy of the module"

# The shortcut opens the settings dialog, with the file type that Windows gives .scr files
# (a fresh Wine prefix has none): opened through it, a .scr runs full screen.
"$wine64" reg add 'HKCR\.scr' /ve /d scrfile /f >/dev/null 2>&1 || fail "reg add .scr failed"
"$wine64" reg add 'HKCR\scrfile\shell\open\command' /ve /d '"%1" /S' /f >/dev/null 2>&1 ||
  fail "reg add scrfile failed"
shortcut=$(find "$prefix/drive_c" -name 'VeltrineW32 settings.lnk' | head -n1)
if [ -z "$shortcut" ]; then
  fail "no Start-menu shortcut"
else
  timeout 30 "$wine64" start /unix "$shortcut" >/dev/null 2>&1 &
  track $!
  if wait_for_window 'VeltrineW32 Properties' 15 >/dev/null && wait_lit_screen; then
    capture root "$out/shortcut-dialog.png"
    echo "the shortcut opened the dialog ($out/shortcut-dialog.png)"
    xdotool key Escape
  else
    fail "the shortcut opened no dialog"
  fi
  window_exists 'Screen Saver' && fail "the shortcut started the saver"
fi
# The second shortcut opens Windows' screen saver settings through the control panel of the
# package's architecture. Wine has no desk.cpl to show them, so the shortcut's target (which
# the file holds as the names along its path) and arguments are read from the file.
choose=$(find "$prefix/drive_c" -name 'Choose VeltrineW32 as screen saver.lnk' | head -n1)
if [ -z "$choose" ]; then
  fail "no Start-menu shortcut to the screen saver settings"
else
  strings -el "$choose" >"$work/choose"
  if ! grep -qix 'system32' "$work/choose" || grep -qix 'syswow64' "$work/choose" ||
    ! grep -qix 'control.exe' "$work/choose" || ! grep -qx 'desk.cpl,,@screensaver' "$work/choose"; then
    fail "the screen saver settings shortcut holds: $(tr '\n' ' ' <"$work/choose")"
  fi
fi

# The installed module runs full screen from system32 and draws.
timeout 60 "$wine64" 'C:\windows\system32\VeltrineW32.scr' /s &
saver_pid=$!
track "$saver_pid"
if wait_for_window 'Screen Saver' >/dev/null; then
  sleep 1
  capture root "$out/installed-saver.png"
  check_picture "the installed module" "$out/installed-saver.png"
  xdotool key space
  end_saver "the installed module" 0
else
  fail "the installed module showed no saver window"
fi

# A user's settings, which the uninstall keeps.
"$wine64" reg add "$key" /v count /t REG_DWORD /d 77 /f >/dev/null 2>&1 || fail "reg add failed"

# A higher version replaces this one; the older one then refuses, as does the 32-bit package.
bumped=${version%.*}.$((${version##*.} + 1))
SOURCE_DATE_EPOCH=315532800 "$src/scripts/windows-msi.sh" "$bumped" x64 "$module" "$icon" "$work" >/dev/null ||
  fail "windows-msi.sh $bumped failed"
check_file_versions "$work/VeltrineW32-$bumped-x64.msi" "$bumped"
msiexec /i "$(windows_path "$work/VeltrineW32-$bumped-x64.msi")" /qn || fail "the upgrade exited with $?"
entries >"$work/entries"
[ "$(wc -l <"$work/entries")" = 1 ] || fail "$(wc -l <"$work/entries") Uninstall entries after the upgrade"
grep -q "|\"$bumped\"|" "$work/entries" || fail "the entry after the upgrade: $(cat "$work/entries")"
grep -qF "$entry|" "$work/entries" && fail "the upgrade kept the old product's entry"
cmp -s "$installed" "$module" || fail "the upgrade left no module in system32"
if msiexec /i "$(windows_path "$msi")" /qn; then fail "the older package installed over the newer"; fi
SOURCE_DATE_EPOCH=315532800 "$src/scripts/windows-msi.sh" "$version" x86 "$module" "$icon" "$work" >/dev/null ||
  fail "windows-msi.sh x86 failed"
check_file_versions "$work/VeltrineW32-$version-x86.msi" "$version"
if msiexec /i "$(windows_path "$work/VeltrineW32-$version-x86.msi")" /qn; then
  fail "the 32-bit package installed on 64-bit Windows"
fi
entries >"$work/entries"
if ! grep -q "|\"$bumped\"|" "$work/entries" || [ "$(wc -l <"$work/entries")" != 1 ]; then
  fail "after the refusals: $(cat "$work/entries")"
fi

msiexec /x "$(windows_path "$work/VeltrineW32-$bumped-x64.msi")" /qn || fail "msiexec /x exited with $?"
[ -z "$(entries)" ] || fail "an Uninstall entry is left"
# Windows Installer's own cache folder may stay, empty.
files_now | grep -vx "$prefix/drive_c/windows/Installer" >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "the uninstall left files: $(grep '^>' "$work/left" | tr '\n' ' ')"
settings=$("$wine64" reg query "$key" /v count 2>&1 || true)
grep -q 0x4d <<<"$settings" || fail "the uninstall removed the user's settings: $settings"
finish
