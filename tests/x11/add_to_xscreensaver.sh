#!/usr/bin/env bash
# veltrine-add-to-xscreensaver on users' files: the entry goes at the end of the last
# `programs` resource and every other byte stays; a file or a list that is missing starts
# from XScreenSaver's system-wide list; a list that names veltrine, in use or disabled, is
# left alone; it says the entry's number; the file's mode and a link to it are kept, and a
# new file gets the mode that the umask gives; a home folder with quotes, blanks and shell
# syntax in its name is only a name; what cannot be edited is refused with exit code 1 and
# left as it was. Run by root, it edits only the file of the home folder's owner, inside
# the home folder, as that owner, and keeps its owner, group and mode.
# Usage: add_to_xscreensaver.sh SOURCE_DIR
set -euo pipefail
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
tool=$1/x11/veltrine-add-to-xscreensaver.sh
app_defaults=/etc/X11/app-defaults/XScreenSaver
[ -r "$app_defaults" ] || { echo "no XScreenSaver app-defaults: skipped"; exit 77; }

# without_entry FILE JOINT [MOVED]: the file without the added line and the JOINT characters
# ("\" or "\n\") that it gave the end of the line before it, byte for byte; with MOVED, the
# continuation that the added line took over from that line goes back to it.
without_entry() {
  local k start length
  k=$(grep -n 'veltrine -root' "$1" | tail -n1 | cut -d: -f1)
  start=$(head -n $((k - 1)) "$1" | wc -c)
  length=$(sed -n "${k}p" "$1" | tr -d '\n' | wc -c)
  head -c $((start - 1 - ${#2})) "$1"
  [ -z "${3:-}" ] || printf '%s' "\\"
  tail -c "+$((start + length + 1))" "$1"
}

# entry_added FILE ORIGINAL [MOVED]: true when FILE is ORIGINAL with the entry added.
entry_added() {
  without_entry "$1" "\\" "${3:-}" | cmp -s - "$2" || without_entry "$1" "\\n\\" "${3:-}" | cmp -s - "$2"
}

# new_mode: the mode that a new file gets under the umask in force.
new_mode() {
  printf '%o' $((0666 & ~8#$(umask)))
}

# The system-wide list as a resource of the user's file.
system_list=$work/system-list
awk '!open && /^\*programs:/ { open = 1; sub(/^\*/, "") } open { print; if (!/\\$/) exit }' \
  "$app_defaults" >"$system_list"
grep -q veltrine "$system_list" && { echo "the system-wide list already names veltrine: skipped"; exit 77; }

# name | the file before (printf format; "absent" for none) | what the file becomes:
# "edited" (the input with the entry added), "moved" (the same, the continuation at the end
# of the list's last line moved to the entry's), "listed" (the input with the system-wide
# list and the entry after it), "same" | the entry's number that it says ("-" where the
# system-wide list gives it)
cases=(
  "list in continued lines|mode: one\nprograms:\t\\\\\n  maze --root \\\\n\\\\\n- deco --root \\\\n\nlock: False\n|edited|3"
  "list on one line, no separator|programs: maze --root\n|edited|2"
  "no newline at the end|selected: 1\nprograms: \\\\\n maze --root \\\\n|edited|2"
  "the last of two lists|programs: a\nprograms: \\\\\n b --root \\\\n\n! programs: comment\n|edited|2"
  "escaped backslash ends the list|programs: a \\\\\\\\\nx: y\n|edited|2"
  "blank entries are no entries|programs: \\\\\n a \\\\n\\\\\n \\\\n\\\\\n\\\\n b \\\\n\n|edited|3"
  "continued into the end of the file|programs: \\\\\n maze --root \\\\n\\\\\n deco --root \\\\n\\\\|moved|3"
  "continued into a last empty line|programs: \\\\\n maze --root \\\\n\\\\\n|moved|2"
  "continued into the end, no separator|programs: maze --root\\\\|moved|2"
  "no file|absent|listed|-"
  "no list|mode: one\nselected: 3\n|listed|-"
  "no list, no newline at the end|mode: one|listed|-"
  "already listed|programs: \\\\\n maze --root \\\\n\\\\\n GL: veltrine -root \\\\n\n|same|2"
  "listed but disabled|programs: \\\\\n- GL:\t\tveltrine --root -count 7 \\\\n\n|same|1"
  "listed by path|programs: /usr/libexec/xscreensaver/veltrine -root\n|same|1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name input outcome number <<<"$c"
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
  if [ "$number" != - ] && ! grep -qE "entry $number( |,)" "$work/out"; then
    fail "$name: not entry $number: $(cat "$work/out")"
  fi
  moved=
  case $outcome in
    edited | moved)
      [ "$outcome" = edited ] || moved=1
      entry_added "$rc" "$work/before" "$moved" ||
        fail "$name: more changed than the entry: $(diff "$work/before" "$rc")"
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
    # A backslash-n ends it, and the continuation that it took over where there is one.
    ending="\\\\n"
    [ -z "$moved" ] || ending="\\\\n\\\\"
    [[ "$entry" =~ ^[0-9]+:[[:space:]]*GL:[[:space:]]+veltrine\ -root[[:space:]]*${ending}$ ]] ||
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
  [ "$input" = absent ] && want=$(new_mode)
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

# A new file gets the mode that the umask leaves (a user who logs in on Debian 13 has 0002).
for c in 0022:644 0002:664 0077:600; do
  home=$work/umask-${c%:*}
  mkdir -p "$home"
  (umask "${c%:*}" && HOME=$home bash "$tool" >"$work/out" 2>&1) || fail "umask ${c%:*}: $(cat "$work/out")"
  [ "$(stat -c %a "$home/.xscreensaver")" = "${c#*:}" ] ||
    fail "umask ${c%:*}: mode $(stat -c %a "$home/.xscreensaver"), expected ${c#*:}"
done

# Whose file it edits. "user" is an unprivileged account (as root, nobody; otherwise the one
# running the test), "root" is root. In a scratch folder that account may enter, with a copy
# of the helper that it may read.
share=$(mktemp -d /tmp/veltrine-add-to-xscreensaver.XXXXXX)
on_exit "rm -rf '$share'"
chmod 755 "$share"
cp "$tool" "$share/tool.sh"
chmod 755 "$share/tool.sh"
if [ "$(id -u)" -eq 0 ]; then
  uname=nobody
  getent passwd "$uname" >/dev/null || uname=
else
  uname=$(id -un)
fi
ugroup=${uname:+$(id -gn "$uname")}
# ids OWNER:GROUP: the names of the owner and group, each "user" or "root".
ids() {
  local o=${1%:*} g=${1#*:}
  [ "$o" = user ] && o=$uname
  [ "$g" = user ] && g=$ugroup
  echo "$o:$g"
}
# own OWNER:GROUP PATH: gives PATH (not what a link names) that owner and group.
own() {
  chown -h "$(ids "$1")" "$2"
}
# state FOLDER...: every name below the folders with its owner, group, mode, link and content.
state() {
  find "$@" -printf '%p %u:%g %m %l ' -exec sh -c '[ -f "$1" ] && [ ! -L "$1" ] && md5sum <"$1" || echo' sh {} \;
}
# name | who runs it | the home folder's owner | what ~/.xscreensaver is: "file", a "link" to
# a file in the home folder or one "outside" it, with that file's OWNER:GROUP MODE; or
# "none" | the outcome: "edited OWNER:GROUP MODE" ("new" for the mode a new file gets), or
# "refused" and a word of the message
cases=(
  "sudo -E: the user's file|root|user|file user:user 600|edited user:user 600"
  "sudo -E: no file|root|user|none|edited user:user new"
  "sudo -E: a link to the user's file in HOME|root|user|link user:user 640|edited user:user 640"
  "sudo -E: a link to root's file outside HOME|root|user|outside root:root 644|refused out of the home folder"
  "sudo -E: a link to root's file in HOME|root|user|link root:root 644|refused belongs to root"
  "sudo -E: a file of root's in HOME|root|user|file root:root 600|refused belongs to root"
  "sudo -E: a group the user is not in, with rights|root|user|file user:root 640|refused group root"
  "sudo -E: a group the user is not in, with no rights of its own|root|user|file user:root 644|edited user:user 644"
  "root's HOME: a link to a file outside HOME|root|root|outside root:root 644|refused out of the home folder"
  "root's HOME: root's file|root|root|file root:root 600|edited root:root 600"
  "the user: a link to their own file outside HOME|user|user|outside user:user 644|refused out of the home folder"
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r name runner owner setup outcome <<<"$c"
  if [ -z "$uname" ] || { [ "$(id -u)" -ne 0 ] && [[ "$runner $owner $setup" == *root* ]]; }; then
    echo "$name: needs root and an unprivileged account: skipped"
    continue
  fi
  n=$((n + 1))
  home=$share/home-$n
  outside=$share/outside-$n
  mkdir -p "$home/dotfiles" "$outside"
  read -r kind ids mode <<<"$setup"
  case $kind in
    file) file=$home/.xscreensaver ;;
    link) file=$home/dotfiles/xscreensaver ;;
    outside) file=$outside/passwd ;;
    none) file=$home/.xscreensaver ;;
  esac
  [ "$kind" != outside ] || own "$ids" "$outside"
  if [ "$kind" != none ]; then
    printf 'programs: maze --root\n' >"$file"
    chmod "$mode" "$file"
    own "$ids" "$file"
  fi
  if [ "$kind" = link ] || [ "$kind" = outside ]; then
    ln -s "$file" "$home/.xscreensaver"
  fi
  own "$owner:$owner" "$home"
  own "$owner:$owner" "$home/dotfiles"
  [ ! -L "$home/.xscreensaver" ] || own "$owner:$owner" "$home/.xscreensaver"
  state "$home" "$outside" >"$work/state-before"
  run=()
  [ "$runner" = root ] || [ "$(id -u)" -ne 0 ] ||
    run=(setpriv --reuid="$uname" --regid="$ugroup" --clear-groups --)
  rc=0
  (cd "$share" && "${run[@]}" env HOME="$home" bash "$share/tool.sh" >"$work/out" 2>&1) || rc=$?
  read -r verdict want_ids want_mode <<<"$outcome"
  if [ "$verdict" = refused ]; then
    { [ "$rc" -eq 1 ] && grep -q -- "${outcome#refused }" "$work/out"; } ||
      fail "$name: exit $rc, '$(cat "$work/out")'"
    state "$home" "$outside" | cmp -s - "$work/state-before" ||
      fail "$name: changed: $(state "$home" "$outside" | diff "$work/state-before" -)"
    continue
  fi
  [ "$rc" -eq 0 ] || { fail "$name: exit $rc, '$(cat "$work/out")'"; continue; }
  [ "$want_mode" = new ] && want_mode=$(new_mode)
  want_ids=$(ids "$want_ids")
  got=$(stat -c '%U:%G %a' "$file")
  [ "$got" = "$want_ids $want_mode" ] || fail "$name: the file is $got, expected $want_ids $want_mode"
  grep -q 'veltrine -root' "$file" || fail "$name: no entry in $file"
  [ "$kind" != link ] || [ -L "$home/.xscreensaver" ] || fail "$name: the link was replaced"
  [ -z "$(find "$home" -name '.xscreensaver.*')" ] || fail "$name: a temporary file was left"
done

# Refused, with one message and nothing changed: a folder in the file's place, a file with
# DOS line ends, a folder that cannot be written, a word on the command line.
home=$work/refusals
mkdir -p "$home/.xscreensaver"
rc=0
HOME=$home bash "$tool" >"$work/out" 2>&1 || rc=$?
{ [ "$rc" -eq 1 ] && grep -q 'is not a regular file' "$work/out"; } || fail "folder: exit $rc, '$(cat "$work/out")'"
home=$work/dos
mkdir -p "$home"
printf 'selected: 1\r\nprograms: \\\r\n  maze --root \\n\\\r\n  deco --root \\n\r\n' >"$home/.xscreensaver"
cp "$home/.xscreensaver" "$work/before"
rc=0
HOME=$home bash "$tool" >"$work/out" 2>&1 || rc=$?
{ [ "$rc" -eq 1 ] && grep -q 'CR LF' "$work/out" && cmp -s "$home/.xscreensaver" "$work/before"; } ||
  fail "CR LF: exit $rc, '$(cat "$work/out")'"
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
