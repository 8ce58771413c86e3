#!/usr/bin/env bash
# scripts/changelog.sh, which makes the packages' change logs and notes from CHANGELOG.md: a
# sample in Keep a Changelog form gives a Debian change log that dpkg reads back version by
# version, with wrapped plain lines below 80 characters, and the sections asked for; each
# slip of the form is refused with the line it is on, so that no package carries it; the
# project's own CHANGELOG.md is read and names the project's version and release date.
# Usage: changelog.sh SOURCE_DIR VERSION RELEASE_DATE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../test-lib.sh
source "$here/../test-lib.sh"
src=$1
version=$2
release_date=$3
tool=$src/scripts/changelog.sh

cat >"$work/sample.md" <<'SAMPLE'
# Changelog

Words before the releases.

## [Unreleased]

### Added

- Not released yet.

## [2.10.0] - 2027-03-04

### Added

- A `first` item whose text runs on over more than one line of the file and over more than
  one line of the Debian change log too, so that it has to be wrapped there as well.

### Fixed

- A fix.

## [2.9.1] - 2027-03-04

### Removed

- The old thing.
SAMPLE

[ "$("$tool" latest "$work/sample.md")" = "2.10.0 2027-03-04" ] || fail "latest: $("$tool" latest "$work/sample.md")"
"$tool" notes "$work/sample.md" 2.9.1 >"$work/notes"
printf '### Removed\n\n- The old thing.\n' | diff -u - "$work/notes" || fail "notes of 2.9.1"
"$tool" released "$work/sample.md" 2.9.1 | sed -n 1p | grep -qxF '## [2.9.1] - 2027-03-04' ||
  fail "released from 2.9.1"
"$tool" notes "$work/sample.md" 2.10.0 | grep -q 'Not released' && fail "the notes hold unreleased items"

"$tool" debian "$work/sample.md" veltrine "A Maintainer <a@example.org>" >"$work/changelog"
dpkg-parsechangelog -l "$work/changelog" --all --format rfc822 >"$work/parsed" 2>"$work/parse-errors" ||
  fail "dpkg-parsechangelog refuses the change log: $(cat "$work/parse-errors")"
[ ! -s "$work/parse-errors" ] || fail "dpkg-parsechangelog warns: $(cat "$work/parse-errors")"
[ "$(sed -n 's/^Version: //p' "$work/parsed" | tr '\n' ' ')" = "2.10.0 2.9.1 " ] ||
  fail "the change log's versions: $(sed -n 's/^Version: //p' "$work/parsed" | tr '\n' ' ')"
[ "$(sed -n 's/^Date: //p' "$work/parsed" | sort -u)" = "Thu, 04 Mar 2027 00:00:00 +0000" ] ||
  fail "the change log's dates: $(sed -n 's/^Date: //p' "$work/parsed")"
grep -q 'Not released' "$work/changelog" && fail "the Debian change log holds unreleased items"
grep -q '`' "$work/changelog" && fail "the Debian change log keeps Markdown's code marks"
awk 'length > 79 { exit 1 }' "$work/changelog" || fail "the Debian change log has lines of 80 characters or more"
grep -qx '    - A first item whose text runs on over more than one line of the file and' "$work/changelog" ||
  fail "the long item is not wrapped at 79: $(cat "$work/changelog")"

# Each slip, as a sed edit of the sample, and the line the message must name.
while IFS='|' read -r slip edit line; do
  sed "$edit" "$work/sample.md" >"$work/slip.md"
  if "$tool" debian "$work/slip.md" veltrine "A <a@example.org>" >/dev/null 2>"$work/slip.err"; then
    fail "$slip: accepted"
  elif ! grep -q "slip.md:$line:" "$work/slip.err"; then
    fail "$slip: the message does not name line $line: $(cat "$work/slip.err")"
  fi
done <<'SLIPS'
a heading without the date|s/^## \[2.9.1\] - 2027-03-04$/## [2.9.1]/|22
a version of two numbers|s/^## \[2.9.1\]/## [2.9]/|22
a date the calendar lacks|s/^## \[2.9.1\] - 2027-03-04/## [2.9.1] - 2027-02-30/|22
an older release first|s/^## \[2.9.1\]/## [2.11.0]/|22
a release dated after a newer one|s/^## \[2.9.1\] - 2027-03-04/## [2.9.1] - 2027-03-05/|22
a subsection that the form lacks|s/^### Fixed$/### Improved/|18
an item outside a subsection|/^### Removed$/d|25
text outside an item|s/^- A fix\.$/A fix./|20
a release without changes|/^- The old thing\.$/d|22
a second Unreleased|s/^## \[2.9.1\] - 2027-03-04$/## [Unreleased]/|22
SLIPS

# The project's own change log: read whole, newest release this version of this date.
[ "$("$tool" latest "$src/CHANGELOG.md")" = "$version $release_date" ] ||
  fail "CHANGELOG.md's newest release is not $version of $release_date"
"$tool" debian "$src/CHANGELOG.md" veltrine "A <a@example.org>" >/dev/null || fail "CHANGELOG.md is refused"
finish
