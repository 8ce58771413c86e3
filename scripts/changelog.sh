#!/usr/bin/env bash
# Reads CHANGELOG.md, the one text of what each release changed, for the files made from it:
#   latest CHANGELOG                    the newest release, as "VERSION DATE"
#   notes CHANGELOG VERSION             that release's section without its heading (Markdown)
#   released CHANGELOG VERSION          the sections of that release and every older one
#   debian CHANGELOG PACKAGE MAINTAINER the released sections as a Debian change log
# The file must be in the Keep a Changelog form: an optional "## [Unreleased]" first, then
# releases "## [MAJOR.MINOR.PATCH] - YYYY-MM-DD", newest first with real dates, each with
# "### Added" (or Changed, Deprecated, Removed, Fixed, Security) and items "- ..." whose
# further lines are indented; anything else is refused with the line it is on, so that a
# slip shows when the packages are made rather than in them.
set -euo pipefail
usage() {
  echo "usage: $0 latest|notes|released|debian CHANGELOG [VERSION | PACKAGE MAINTAINER]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
mode=$1
changelog=$2
case "$mode $#" in
  "latest 2" | "notes 3" | "released 3" | "debian 4") ;;
  *) usage ;;
esac
[ -r "$changelog" ] || { echo "changelog: cannot read $changelog" >&2; exit 1; }

# parsed: one record per line, "R VERSION DATE LINE" for a release heading, "S NAME" for a
# subsection, "I TEXT" for an item with its lines joined; or a message and failure.
parsed=$(awk '
  function fail_at(line, text) { printf "%s:%d: %s\n", FILENAME, line, text > "/dev/stderr"; failed = 1; exit 1 }
  function fail(text) { fail_at(NR, text) }
  function flush() { if (item != "") print "I " item; item = "" }
  function newer(a, b,   x, y, i) {
    split(a, x, "."); split(b, y, ".")
    for (i = 1; i <= 3; i++) if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
    return 0
  }
  function close_release() {
    if (release != "" && items == 0) fail_at(release_line, "release " release " lists no changes")
  }
  /^## / {
    flush(); close_release()
    if ($0 == "## [Unreleased]") {
      if (release != "" || unreleased) fail("[Unreleased] comes once, before the releases")
      unreleased = 1; release = ""; section = ""; items = 0; in_unreleased = 1; next
    }
    if ($0 !~ /^## \[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/)
      fail("a release heading is \"## [MAJOR.MINOR.PATCH] - YYYY-MM-DD\", not \"" $0 "\"")
    version = substr($2, 2, length($2) - 2); date = $4
    if (last_version != "" && !newer(last_version, version))
      fail("release " version " follows " last_version ": the newest comes first")
    if (last_date != "" && date > last_date) fail("release " version " is dated after the newer " last_version)
    last_version = release = version; last_date = date; release_line = NR
    section = ""; items = 0; in_unreleased = 0
    print "R " version " " date " " NR; next
  }
  in_unreleased || (release == "" && !/^### /) { next }
  /^### / {
    flush()
    if ($0 !~ /^### (Added|Changed|Deprecated|Removed|Fixed|Security)$/)
      fail("a subsection is Added, Changed, Deprecated, Removed, Fixed or Security, not \"" substr($0, 5) "\"")
    if (release == "") fail("a subsection outside a release")
    section = substr($0, 5); print "S " section; next
  }
  /^- / {
    flush()
    if (section == "") fail("an item of release " release " outside a subsection")
    item = substr($0, 3); items++; next
  }
  /^  +[^ ]/ {
    if (item == "") fail("an indented line outside an item")
    sub(/^ +/, ""); item = item " " $0; next
  }
  /^[ \t]*$/ { flush(); next }
  { fail("release " release ": text outside an item: \"" $0 "\"") }
  END {
    if (failed) exit 1
    flush(); close_release()
    if (last_version == "") { printf "%s: no release\n", FILENAME > "/dev/stderr"; exit 1 }
  }' "$changelog") || exit 1

# Every date must be one the calendar has.
while read -r version date line; do
  if [ "$(date -u -d "$date" +%F 2>/dev/null || true)" != "$date" ]; then
    echo "$changelog:$line: release $version has no such date: $date" >&2
    exit 1
  fi
done < <(sed -n 's/^R //p' <<<"$parsed")

# heading_line VERSION: the line of that release's heading, or a message and failure.
heading_line() {
  local line
  line=$(awk -v v="$1" '$1 == "R" && $2 == v { print $4 }' <<<"$parsed")
  [ -n "$line" ] || { echo "changelog: $changelog has no release $1" >&2; return 1; }
  echo "$line"
}

case "$mode" in
  latest)
    sed -n 's/^R \([^ ]*\) \([^ ]*\) .*/\1 \2/p' <<<"$parsed" | head -n1
    ;;
  notes)
    line=$(heading_line "$3")
    # The lines up to the next release, without the blank ones at either end.
    tail -n +"$((line + 1))" "$changelog" | awk '/^## / { exit } { print }' |
      sed -e '/./,$!d' | tac | sed -e '/./,$!d' | tac
    ;;
  released)
    line=$(heading_line "$3")
    tail -n +"$line" "$changelog"
    ;;
  debian)
    package=$3
    maintainer=$4
    # Debian's text is plain: no Markdown code marks; lines stay below 80 characters.
    awk -v package="$package" -v maintainer="$maintainer" '
      function wrap(text, first, rest,   words, n, i, line) {
        n = split(text, words, " "); line = first words[1]
        for (i = 2; i <= n; i++) {
          if (length(line) + 1 + length(words[i]) > 79) { print line; line = rest words[i] }
          else line = line " " words[i]
        }
        print line
      }
      function sign() { if (date != "") { print ""; print " -- " maintainer "  " date; print "" } }
      $1 == "R" {
        sign()
        cmd = "date -u -d \"" $3 " 00:00:00\" \"+%a, %d %b %Y %H:%M:%S +0000\""
        cmd | getline date; close(cmd)
        print package " (" $2 ") unstable; urgency=medium"; next
      }
      $1 == "S" { print ""; print "  * " $2 ":"; next }
      $1 == "I" { text = substr($0, 3); gsub(/`/, "", text); wrap(text, "    - ", "      ") }
      END { print ""; print " -- " maintainer "  " date }' <<<"$parsed"
    ;;
esac
