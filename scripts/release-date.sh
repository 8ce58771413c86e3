# shellcheck shell=bash
# Sourced by the release scripts: SOURCE_DATE_EPOCH as given, else the release date that
# CMakeLists.txt names (VELTRINE_RELEASE_DATE), so a tree without git history dates its
# archives the same.
# set_source_date NAME ROOT: sets SOURCE_DATE_EPOCH from the tree at ROOT, or says why not
# (as NAME) and fails.
set_source_date() {
  local release_date
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    release_date=$(sed -nE 's/^set\(VELTRINE_RELEASE_DATE ([0-9]{4}-[0-9]{2}-[0-9]{2})\)$/\1/p' "$2/CMakeLists.txt")
    if [ -z "$release_date" ] || ! SOURCE_DATE_EPOCH=$(date -u -d "$release_date 00:00:00" +%s); then
      echo "$1: no VELTRINE_RELEASE_DATE in $2/CMakeLists.txt; set SOURCE_DATE_EPOCH" >&2
      return 1
    fi
  fi
}
