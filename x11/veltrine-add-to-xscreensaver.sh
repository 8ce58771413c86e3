#!/bin/bash
# Adds veltrine to the programs that XScreenSaver offers the user, in ~/.xscreensaver.
# XScreenSaver lists only the programs its `programs` resource names; this adds one entry at
# the end of that list and leaves every other byte of the file as it was, so the numbers of
# the entries already there (the `selected` resource counts them) stay the same. Without the
# file, or without a list in it, the list starts as XScreenSaver's system-wide one. The file
# is replaced in one rename, never written in place; running it again changes nothing.
# It edits only a file of its own user's, in that user's home folder, and keeps its owner,
# group and mode: run by root for another user (sudo -E and su -m leave HOME as the user's),
# it does its work as that user.
set -euo pipefail
name=veltrine-add-to-xscreensaver
app_defaults=/etc/X11/app-defaults/XScreenSaver
entry='  GL: 				veltrine -root				    \n'

case ${1:-} in
  "") ;;
  -h | --help | -help)
    cat <<'USAGE'
usage: veltrine-add-to-xscreensaver
Adds "GL: veltrine -root" to the programs resource of ~/.xscreensaver, so that
xscreensaver-settings lists veltrine and XScreenSaver runs it, and says the entry's
number N, which `xscreensaver-command -select N` shows. Everything else in the file
stays as it was; without the file, it starts one from XScreenSaver's system-wide list.
Running it again changes nothing. Run by root, it works as the owner of HOME.
USAGE
    exit 0
    ;;
  *)
    echo "$name: unknown argument '$1' (try --help)" >&2
    exit 1
    ;;
esac

die() {
  echo "$name: $*" >&2
  exit 1
}

[ -n "${HOME:-}" ] || die "HOME is not set"
[ -d "$HOME" ] || die "HOME ($HOME) is not a folder"
# Root writing into a folder that its user controls could be led to any file of the system,
# and would leave behind a file that the user can no longer read: the user's own rights are
# the ones to edit their settings with.
if [ "$(id -u)" -eq 0 ]; then
  read -r uid gid < <(stat -c '%u %g' -- "$HOME")
  if [ "$uid" -ne 0 ]; then
    groups=--clear-groups
    if account=$(getent passwd "$uid"); then
      groups=--init-groups
      gid=$(cut -d: -f4 <<<"$account")
    fi
    exec setpriv --reuid="$uid" --regid="$gid" "$groups" -- bash -- "$0" "$@"
  fi
fi
me=$(id -u)
home=$(readlink -f -- "$HOME") || die "cannot follow HOME ($HOME)"
rc=$HOME/.xscreensaver
# A link (a managed set of dotfiles) keeps pointing at its file; that file is the one edited,
# where it is the user's own and inside the home folder: a link elsewhere (to /etc/passwd,
# say) is nothing XScreenSaver reads, and no file of its settings.
target=$rc
if [ -L "$rc" ]; then
  target=$(readlink -f -- "$rc") || die "cannot follow the link $rc"
  case $target in
    "$home"/*) ;;
    *) die "$rc leads out of the home folder, to $target; nothing changed" ;;
  esac
fi
[ ! -e "$target" ] || [ -f "$target" ] || die "$target is not a regular file"
if [ -e "$target" ] && [ "$(stat -c %u -- "$target")" != "$me" ]; then
  die "$target belongs to $(stat -c %U -- "$target"), not to $(id -un 2>/dev/null || id -u); nothing changed"
fi
dir=$(dirname -- "$target")

scratch=$(mktemp -d) || die "cannot make a scratch folder"
new=
trap 'rm -rf -- "$scratch"; [ -z "$new" ] || rm -f -- "$new"' EXIT

# find_programs FILE: prints "LINE COUNT LISTED DISABLED ESCAPED CONTINUED" for the last
# `programs` resource in the file (later ones win in X resource files): the number of its
# value's last line; how many entries it has; the number of the entry that runs veltrine
# (0 for none), as `xscreensaver-command -select` counts them, from 1 and with the disabled
# ones; 1 when that entry is disabled; 1 when the value's last line ends with the "\n" that
# separates entries; 1 when that line ends in a continuation that the file's end cuts
# short. Prints nothing when the file has none.
find_programs() {
  awk '
    # A line continues when it ends with an odd number of backslashes.
    function continues(line) { return match(line, /\\+$/) && RLENGTH % 2 == 1 }
    function finish(   n, i, e, parts, count, listed, disabled, off, cut, end) {
      if (!open) return
      open = 0
      count = listed = disabled = 0
      n = split(value, parts, /\\n/)
      for (i = 1; i <= n; i++) {
        e = parts[i]
        if (e ~ /^[ \t]*$/) continue
        count++
        # [-] [VISUAL:] COMMAND ARGS: a leading dash only disables the entry.
        off = e ~ /^[ \t]*-/
        sub(/^[ \t]*-?[ \t]*/, "", e)
        sub(/^[A-Za-z][A-Za-z0-9_-]*:[ \t]*/, "", e)
        sub(/[ \t].*/, "", e)
        if (!listed && (e == "veltrine" || e ~ /\/veltrine$/)) {
          listed = count
          disabled = off
        }
      }
      end = lastline
      cut = continues(end)
      if (cut) sub(/\\$/, "", end)
      found = last " " count " " listed " " disabled " " (end ~ /\\n[ \t]*$/ ? 1 : 0) " " cut
    }
    {
      line = $0
      if (open) {
        value = value line
      } else if (line ~ /^[ \t]*(\*|[Xx][Ss]creen[Ss]aver[.*])?programs[ \t]*:/) {
        open = 1
        value = line
        sub(/^[^:]*:/, "", value)
      } else {
        next
      }
      last = NR
      lastline = line
      if (continues(value)) sub(/\\$/, "", value); else finish()
    }
    END { finish(); if (found != "") print found }
  ' "$1"
}

# system_list: XScreenSaver's system-wide list, as a resource of the user's file.
system_list() {
  [ -r "$app_defaults" ] || die "no $app_defaults: is XScreenSaver installed?"
  awk '
    !open && /^[ \t]*\*programs[ \t]*:/ { open = 1; sub(/^[ \t]*\*/, "") }
    open { print; if (!(match($0, /\\+$/) && RLENGTH % 2 == 1)) exit }
  ' "$app_defaults"
}

# The file as it is now, kept to notice a change by someone else before the rename.
before=$scratch/before
base=$scratch/base
if [ -e "$target" ]; then
  cp -p -- "$target" "$before"
else
  : >"$before"
fi
cp -- "$before" "$base"
# XScreenSaver takes a carriage return for part of the line: in such a file it sees no list
# where the lines continue, and the entry would land in the middle of a line ending.
if grep -q $'\r$' -- "$base"; then
  die "$target has DOS line ends (CR LF), with which XScreenSaver misreads its lists; nothing changed (sed -i 's/\\r\$//' on the file makes them plain)"
fi
# says_listed WHERE: the message for a list that has veltrine already.
says_listed() {
  if [ "$disabled" = 1 ]; then
    echo "$name: $1 already lists veltrine as entry $listed, disabled: tick it in xscreensaver-settings; nothing changed"
  else
    echo "$name: $1 already lists veltrine as entry $listed (xscreensaver-command -select $listed shows it); nothing changed"
  fi
  exit 0
}
read -r last count listed disabled escaped continued < <(find_programs "$base") || true
if [ -z "${last:-}" ]; then
  list=$scratch/list
  system_list >"$list"
  [ -s "$list" ] || die "no programs resource in $app_defaults"
  read -r last count listed disabled escaped continued < <(find_programs "$list") ||
    die "cannot read the list in $app_defaults"
  [ "$listed" = 0 ] || says_listed "XScreenSaver's system-wide list"
  # The list goes after what the file holds, on a line of its own.
  if [ -s "$base" ] && [ "$(tail -c 1 -- "$base" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo >>"$base"
  fi
  last=$((last + $(wc -l <"$base")))
  cat -- "$list" >>"$base"
fi
[ "$listed" = 0 ] || says_listed "$rc"

# The entry goes at the end of the value's last line, before its line break: that line gets
# the separator and a continuation, the entry follows on a line of its own. Where that line
# continues into the end of the file, its continuation moves to the entry's line.
through=$(head -n "$last" -- "$base" | wc -c)
if [ "$(head -n "$last" -- "$base" | tail -c 1 | od -An -c | tr -d ' ')" = '\n' ]; then
  through=$((through - 1))
fi
[ "$continued" = 0 ] || through=$((through - 1))
joint="\\n\\"
[ "$escaped" = 1 ] && joint="\\"
new=$(mktemp -- "$dir/.xscreensaver.XXXXXX") || die "cannot write in $dir"
{
  head -c "$through" -- "$base"
  printf '%s\n%s' "$joint" "$entry"
  tail -c "+$((through + 1))" -- "$base"
} >"$new"
if [ -e "$target" ]; then
  # The file is its user's (see above) and keeps its mode. Its group is kept where the user
  # may give it; where the user may not (root made the file, then gave it to the user), it
  # matters only when the group has rights that others don't.
  kept=%g
  if ! chgrp --reference="$target" -- "$new" 2>/dev/null; then
    mode=8#$(stat -c %a -- "$target")
    [ $(((mode >> 3) & 7)) -eq $((mode & 7)) ] ||
      die "cannot give the new file the group $(stat -c %G -- "$target") of $target, which has rights of its own there; nothing changed"
    kept=
  fi
  { chmod --reference="$target" -- "$new" &&
    [ "$(stat -c "%u $kept %a" -- "$new")" = "$(stat -c "%u $kept %a" -- "$target")" ]; } ||
    die "cannot give the new file the mode of $target; nothing changed"
else
  chmod "$(printf '%o' $((0666 & ~8#$(umask))))" -- "$new"
fi
sync -- "$new" 2>/dev/null || true
# Whatever wrote the file meanwhile (the settings GUI saving) keeps its change.
changed="$target changed while it was being edited; nothing changed, run again"
if [ -e "$target" ]; then
  cmp -s -- "$before" "$target" || die "$changed"
  mv -f -- "$new" "$target"
else
  # A second name for the new file appears only where no file is.
  ln -- "$new" "$target" 2>/dev/null || die "$changed"
  rm -f -- "$new"
fi
new=
number=$((count + 1))
echo "$name: added veltrine to the programs in $rc as entry $number (xscreensaver-command -select $number shows it)"
