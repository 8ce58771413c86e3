#!/bin/bash
# Adds veltrine to the programs that XScreenSaver offers the user, in ~/.xscreensaver.
# XScreenSaver lists only the programs its `programs` resource names; this adds one entry at
# the end of that list and leaves every other byte of the file as it was, so the numbers of
# the entries already there (the `selected` resource counts them) stay the same. Without the
# file, or without a list in it, the list starts as XScreenSaver's system-wide one. The file
# is replaced in one rename, never written in place; running it again changes nothing.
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
xscreensaver-settings lists veltrine and XScreenSaver runs it. Everything else in the
file stays as it was; without the file, it starts one from XScreenSaver's system-wide
list. Running it again changes nothing.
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
rc=$HOME/.xscreensaver
# A link (a managed set of dotfiles) keeps pointing at its file; that file is the one edited.
target=$rc
if [ -L "$rc" ]; then
  target=$(readlink -f -- "$rc") || die "cannot follow the link $rc"
fi
[ ! -e "$target" ] || [ -f "$target" ] || die "$target is not a regular file"
dir=$(dirname -- "$target")

scratch=$(mktemp -d) || die "cannot make a scratch folder"
new=
trap 'rm -rf -- "$scratch"; [ -z "$new" ] || rm -f -- "$new"' EXIT

# find_programs FILE: prints "LINE LISTED ESCAPED" for the last `programs` resource in the
# file (later ones win in X resource files): the number of its value's last line, 1 when
# an entry already runs veltrine, and 1 when that last line ends with the "\n" that
# separates entries. Prints nothing when the file has none.
find_programs() {
  awk '
    # A line continues when it ends with an odd number of backslashes.
    function continues(line) { return match(line, /\\+$/) && RLENGTH % 2 == 1 }
    function finish(   n, i, e, parts) {
      if (!open) return
      open = 0
      listed = 0
      n = split(value, parts, /\\n/)
      for (i = 1; i <= n; i++) {
        e = parts[i]
        # [-] [VISUAL:] COMMAND ARGS: a leading dash only disables the entry.
        sub(/^[ \t]*-?[ \t]*/, "", e)
        sub(/^[A-Za-z][A-Za-z0-9_-]*:[ \t]*/, "", e)
        sub(/[ \t].*/, "", e)
        if (e == "veltrine" || e ~ /\/veltrine$/) listed = 1
      }
      found = last " " listed " " (lastline ~ /\\n[ \t]*$/ ? 1 : 0)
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
read -r last listed escaped < <(find_programs "$base") || true
if [ -z "${last:-}" ]; then
  list=$scratch/list
  system_list >"$list"
  [ -s "$list" ] || die "no programs resource in $app_defaults"
  read -r last listed escaped < <(find_programs "$list") || die "cannot read the list in $app_defaults"
  if [ "$listed" = 1 ]; then
    echo "$name: XScreenSaver's system-wide list already has veltrine; nothing changed"
    exit 0
  fi
  # The list goes after what the file holds, on a line of its own.
  if [ -s "$base" ] && [ "$(tail -c 1 -- "$base" | od -An -c | tr -d ' ')" != '\n' ]; then
    echo >>"$base"
  fi
  last=$((last + $(wc -l <"$base")))
  cat -- "$list" >>"$base"
fi
if [ "$listed" = 1 ]; then
  echo "$name: $rc already lists veltrine; nothing changed"
  exit 0
fi

# The entry goes at the end of the value's last line, before its line break: that line gets
# the separator and a continuation, the entry follows on a line of its own.
through=$(head -n "$last" -- "$base" | wc -c)
if [ "$(head -n "$last" -- "$base" | tail -c 1 | od -An -c | tr -d ' ')" = '\n' ]; then
  through=$((through - 1))
fi
joint="\\n\\"
[ "$escaped" = 1 ] && joint="\\"
new=$(mktemp -- "$dir/.xscreensaver.XXXXXX") || die "cannot write in $dir"
{
  head -c "$through" -- "$base"
  printf '%s\n%s' "$joint" "$entry"
  tail -c "+$((through + 1))" -- "$base"
} >"$new"
if [ -e "$target" ]; then
  chmod --reference="$target" -- "$new"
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
echo "$name: added veltrine to the programs in $rc"
