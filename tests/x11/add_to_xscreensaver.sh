#!/usr/bin/env bash
# veltrine-add-to-xscreensaver on users' files: the entry goes at the end of the last
# `programs` resource and every other byte stays; a file or a list that is missing starts
# from XScreenSaver's system-wide list; a list that names veltrine, in use or disabled, is
# left alone; the file's mode and a link to it are kept; a home folder with quotes, blanks
# and shell syntax in its name is only a name; what cannot be edited is refused with
# exit code 1 and left as it was.
# Usage: add_to_xscreensaver.sh SOURCE_DIR
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
tool=$1/x11/veltrine-add-to-xscreensaver.sh
app_defaults=/etc/X11/app-defaults/XScreenSaver
[ -r "$app_defaults" ] || { echo "no XScreenSaver app-defaults: skipped"; exit 77; }

# without_entry FILE JOINT: the file without the added line and the JOINT characters ("\"
# or "\n\") that it gave the end of the line before it, byte for byte.
without_entry() {
  local k start length
  k=$(grep -n 'veltrine -root' "$1" | tail -n1 | cut -d: -f1)
  start=$(head -n $((k - 1)) "$1" | wc -c)
  length=$(sed -n "${k}p" "$1" | tr -d '\n' | wc -c)
  head -c $((start - 1 - ${#2})) "$1"
  tail -c "+$((start + length + 1))" "$1"
}

# entry_added FILE ORIGINAL: true when FILE is ORIGINAL with the entry added.
entry_added() {
  without_entry "$1" "\\" | cmp -s - "$2" || without_entry "$1" "\\n\\" | cmp -s - "$2"
}

# The system-wide list as a resource of the user's file.
system_list=$work/system-list
awk '!open && /^\*programs:/ { open = 1; sub(/^\*/, "") } open { print; if (!/\\$/) exit }' \
  "$app_defaults" >"$system_list"
grep -q veltrine "$system_list" && { echo "the system-wide list already names veltrine: skipped"; exit 77; }

# name | the file before (printf format; "absent" for none) | what the file becomes:
# "edited" (the input with the entry added), "listed" (the input with the system-wide list
# and the entry after it), "same"
cases=(
  "list in continued lines|mode: one\nprograms:\t\\\\\n  maze --root \\\\n\\\\\n- deco --root \\\\n\nlock: False\n|edited"
  "list on one line, no separator|programs: maze --root\n|edited"
  "no newline at the end|selected: 1\nprograms: \\\\\n maze --root \\\\n|edited"
  "the last of two lists|programs: a\nprograms: \\\\\n b --root \\\\n\n! programs: comment\n|edited"
  "escaped backslash ends the list|programs: a \\\\\\\\\nx: y\n|edited"
  "no file|absent|listed"
  "no list|mode: one\nselected: 3\n|listed"
  "no list, no newline at the end|mode: one|listed"
  "already listed|programs: \\\\\n maze --root \\\\n\\\\\n GL: veltrine -root \\\\n\n|same"
  "listed but disabled|programs: \\\\\n- GL:\t\tveltrine --root -count 7 \\\\n\n|same"
  "listed by path|programs: /usr/libexec/xscreensaver/veltrine -root\n|same"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name input outcome <<<"$c"
  home=$work/home-$RANDOM
  mkdir -p "$home"
  rc=$home/.xscreensaver
  if [ "$input" != absent ]; then
    # shellcheck disable=SC2059 # the input is a format of the table
    printf "$input" >"$rc"
    chmod 640 "$rc"
    cp -p "$rc" "$work/before"
  fi
  if ! HOME=$home bash "$tool" >"$work/out" 2>&1; then
    fail "$name: exit code $?: $(cat "$work/out")"
    continue
  fi
  case $outcome in
    edited)
      entry_added "$rc" "$work/before" || fail "$name: more changed than the entry: $(diff "$work/before" "$rc")"
      ;;
    listed)
      if [ -e "$work/before" ] && [ "$input" != absent ]; then
        { cat "$work/before"; [ -z "$(tail -c1 "$work/before")" ] || echo; cat "$system_list"; } >"$work/expected"
      else
        cp "$system_list" "$work/expected"
      fi
      entry_added "$rc" "$work/expected" ||
        fail "$name: not the file with the system-wide list: $(diff "$work/expected" "$rc" | head)"
      ;;
    same) cmp -s "$rc" "$work/before" || fail "$name: changed: $(diff "$work/before" "$rc")" ;;
  esac
  if [ "$outcome" != same ]; then
    entry=$(grep -n 'veltrine -root' "$rc")
    [ "$(wc -l <<<"$entry")" -eq 1 ] || fail "$name: not one entry: $entry"
    [[ "$entry" =~ ^[0-9]+:[[:space:]]*GL:[[:space:]]+veltrine\ -root[[:space:]]*\\n$ ]] ||
      fail "$name: the entry reads '$entry'"
    grep -q '^.*: added veltrine' "$work/out" || fail "$name: says '$(cat "$work/out")'"
    # Once there, it stays as it is.
    cp "$rc" "$work/after"
    HOME=$home bash "$tool" >"$work/out" 2>&1 || fail "$name: second run failed: $(cat "$work/out")"
    cmp -s "$rc" "$work/after" || fail "$name: the second run changed the file"
  fi
  grep -q 'nothing changed' "$work/out" || fail "$name: the last run says '$(cat "$work/out")'"
  # The mode stays; a new file gets the one the umask gives.
  want=640
  [ "$input" = absent ] && want=644
  [ "$(stat -c %a "$rc")" = "$want" ] || fail "$name: mode $(stat -c %a "$rc")"
  [ -z "$(find "$home" -name '.xscreensaver.*')" ] || fail "$name: a temporary file was left"
  rm -f "$work/before"
done

# A link to the file keeps pointing at it; the file it names is edited. The home folder's
# name holds quotes, blanks and shell syntax.
home=$work/"it's a \$(touch pwned) \`home\`"
mkdir -p "$home/dotfiles"
printf 'programs: maze --root\n' >"$home/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$home/.xscreensaver"
(cd "$work" && HOME=$home bash "$tool" >"$work/out" 2>&1) || fail "link: $(cat "$work/out")"
[ -L "$home/.xscreensaver" ] || fail "link: replaced by a file"
grep -q 'veltrine -root' "$home/dotfiles/xscreensaver" || fail "link: the file it names lacks the entry"
if [ -e "$work/pwned" ] || [ -e pwned ]; then fail "the home folder's name ran as a command"; fi

# Refused, with one message and nothing changed: a folder in the file's place, a folder that
# cannot be written, a word on the command line.
home=$work/refusals
mkdir -p "$home/.xscreensaver"
rc=0
HOME=$home bash "$tool" >"$work/out" 2>&1 || rc=$?
{ [ "$rc" -eq 1 ] && grep -q 'is not a regular file' "$work/out"; } || fail "folder: exit $rc, '$(cat "$work/out")'"
rc=0
bash "$tool" --bogus >"$work/out" 2>&1 || rc=$?
{ [ "$rc" -eq 1 ] && grep -q "unknown argument '--bogus'" "$work/out"; } || fail "--bogus: exit $rc, '$(cat "$work/out")'"
if [ "$(id -u)" -ne 0 ]; then
  home=$work/read-only
  mkdir -p "$home"
  printf 'programs: maze --root\n' >"$home/.xscreensaver"
  cp "$home/.xscreensaver" "$work/before"
  chmod 555 "$home"
  rc=0
  HOME=$home bash "$tool" >"$work/out" 2>&1 || rc=$?
  chmod 755 "$home"
  { [ "$rc" -eq 1 ] && cmp -s "$home/.xscreensaver" "$work/before"; } || fail "read-only folder: exit $rc, '$(cat "$work/out")'"
fi
HOME=$work bash "$tool" --help | grep -q '^usage: veltrine-add-to-xscreensaver' || fail "--help"
finish
