#!/usr/bin/env bash
# Every C++ file of the project is as .clang-format lays it out, by the clang-format release
# the tree is formatted with; another release lays some lines out differently, so without it
# the check is skipped (exit 77) rather than failed.
# Usage: cpp_format.sh SOURCE_DIR
set -euo pipefail
# The one pin of the formatter's release: Debian 12's clang-format.
pinned_major=14
skip=77
cd "$1"

formatter=
for candidate in "clang-format-$pinned_major" clang-format; do
  command -v "$candidate" >/dev/null || continue
  if [[ $("$candidate" --version) =~ version\ ([0-9]+)\. ]] &&
    [ "${BASH_REMATCH[1]}" = "$pinned_major" ]; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "SKIP: no clang-format $pinned_major (clang-format-$pinned_major) to check the layout with"
  exit "$skip"
fi

# The files git knows of, tracked or new, when this is the top of a git work tree; in an
# unpacked source tree, every C++ file outside the builds (a folder named build, or any
# that holds a CMakeCache.txt) and installed node packages.
patterns=('*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp')
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- "${patterns[@]}" |
    sort -u)
else
  names=()
  for p in "${patterns[@]}"; do names+=(-o -name "$p"); done
  mapfile -t files < <(find . -type d \( -name .git -o -name node_modules -o -name build \
    -o -exec test -e '{}/CMakeCache.txt' \; \) -prune -o -type f \( "${names[@]:1}" \) -print |
    sed 's|^\./||' | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files found in $1"; exit 1; }

laid_out=$(mktemp)
trap 'rm -f "$laid_out"' EXIT
failures=0
checked=0
for file in "${files[@]}"; do
  # A file deleted but not yet committed is still in git's index.
  [ -f "$file" ] || continue
  checked=$((checked + 1))
  "$formatter" --style=file "$file" >"$laid_out"
  if ! diff -u --label "$file" --label "$file (clang-format $pinned_major)" "$file" "$laid_out"; then
    failures=$((failures + 1))
  fi
done
if [ "$failures" -gt 0 ]; then
  echo "FAIL: $failures of $checked C++ files are not laid out as .clang-format says;" \
    "'$formatter -i FILE' lays one out"
  exit 1
fi
echo "$checked C++ files laid out as .clang-format says (clang-format $pinned_major)"
