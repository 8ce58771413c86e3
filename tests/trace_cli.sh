#!/usr/bin/env bash
# The trace tool's command line: bad input fails with one line on stderr and exit code 2,
# and the same arguments always print the same trace.
# shellcheck disable=SC2086 # the cases are option lists, split into words on purpose
set -u
trace=$1
fail=0

while IFS='|' read -r args; do
  out=$($trace $args 2>/tmp/trace_cli_err.$$); code=$?
  lines=$(wc -l </tmp/trace_cli_err.$$)
  if [ "$code" -ne 2 ] || [ -n "$out" ] || [ "$lines" -ne 1 ]; then
    echo "FAIL: '$args' gave exit $code, ${#out} bytes on stdout, $lines lines on stderr"
    fail=1
  fi
done <<'CASES'
--count 0 --frames 2
--count 301 --frames 2
--count -5
--count abc
--count 12x
--count
--frames -1
--frames 1e3
--frames 99999999999999999999999
--rebuild-at
--rebuild-at 3,,4
--rebuild-at 3,x
--color 1
count 40
CASES
rm -f /tmp/trace_cli_err.$$

# Deterministic, with and without rebuilds, and the right shape.
for args in "--count 40 --frames 300" "--count 300 --frames 20 --rebuild-at 3,7" "--count 1 --frames 5"; do
  a=$($trace $args | md5sum); b=$($trace $args | md5sum)
  [ "$a" = "$b" ] || { echo "FAIL: '$args' differs between runs"; fail=1; }
done
[ "$($trace --count 40 --frames 300 | wc -l)" -eq 12000 ] || { echo "FAIL: line count"; fail=1; }
fields=$($trace --count 5 --frames 2 | awk '{print NF}' | sort -u)
[ "$fields" = "15" ] || { echo "FAIL: fields per line '$fields'"; fail=1; }
# A rebuild at frame f starts fresh graphs there: the frames before it are unchanged.
diff <($trace --count 40 --frames 10 | head -n 200) \
     <($trace --count 40 --frames 10 --rebuild-at 5 | head -n 200) >/dev/null \
  || { echo "FAIL: frames before a rebuild changed"; fail=1; }
[ "$($trace --count 40 --frames 10 | sed -n 201p)" != "$($trace --count 40 --frames 10 --rebuild-at 5 | sed -n 201p)" ] \
  || { echo "FAIL: rebuild changed nothing"; fail=1; }
# --help: the usage on stdout and exit 0, also after good options.
help=$($trace --count 40 --help 2>/dev/null); code=$?
if ! { [ "$code" -eq 0 ] && [[ $help == "usage: veltrine-trace "* ]]; }; then
  echo "FAIL: --help gave exit $code, stdout '$help'"
  fail=1
fi
# Output that cannot be written is a failure with a message, however much was asked for.
for args in "--frames 100" "--count 300 --frames 100000" "--help"; do
  # shellcheck disable=SC2086
  $trace $args >/dev/full 2>/tmp/trace_cli_err.$$; code=$?
  lines=$(wc -l </tmp/trace_cli_err.$$)
  if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ]; then
    echo "FAIL: '$args' to a full device gave exit $code, $lines lines on stderr"
    fail=1
  fi
done
rm -f /tmp/trace_cli_err.$$
[ $fail -eq 0 ] && echo "trace command line: all cases passed"
exit $fail
