# Sourced by the packaging tests: a scratch folder that goes with the script, and checks
# that are counted rather than ending the script at the first failure.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fail MESSAGE: records a failed check and goes on with the next one.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# finish: the script's exit code from the checks.
finish() {
  [ "$failures" -eq 0 ] && echo "all checks passed"
  [ "$failures" -eq 0 ]
}

# stripped FILE: true when an ELF file holds neither a symbol table nor debug sections.
stripped() {
  nm "$1" 2>&1 | grep -q ': no symbols$' && ! objdump -h "$1" | grep -qE ' \.z?debug_'
}
