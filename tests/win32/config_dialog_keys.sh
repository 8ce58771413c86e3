#!/usr/bin/env bash
# The configuration dialog end to end: VeltrineW32.scr /c under Wine, driven with real X key
# presses, and what the registry holds afterwards. Needs DISPLAY and WINEPREFIX.
# Usage: config_dialog_keys.sh VeltrineW32.scr
set -euo pipefail
scr=$1
# shellcheck source=../test-lib.sh
source "$(dirname "$0")/../test-lib.sh"
saver_test

# stored NAME: the value's decimal number, or "none".
stored() {
  local hex
  hex=$(wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n {print $3}') || true
  if [ -z "$hex" ]; then echo none; else echo $((hex)); fi
}

# run_dialog KEYS...: opens the dialog, types the xdotool key names given once it has the
# keyboard, and prints the module's exit code.
run_dialog() {
  local code=0
  if ! start_module 30 'VeltrineW32 Properties' "$scr" /c; then
    echo "the dialog did not appear" >&2
    kill "$saver_pid" 2>/dev/null || true
  else
    sleep 0.5
    xdotool windowfocus --sync "$module_window" 2>/dev/null || true
    xdotool key --delay 60 "$@"
  fi
  wait "$saver_pid" || code=$?
  echo "$code"
}

# Tab from OK: Cancel, Wireframe (space turns it on), draw edges, then the edge width field,
# whose text tabbing selects; the number typed replaces it and Enter confirms with the focus
# still in the field.
wine reg delete "$key" /f >/dev/null 2>&1 || true
code=$(run_dialog Tab Tab space Tab Tab 2 5 0 Return)
[ "$code" = 1 ] || fail "OK by Enter: exit code $code, expected 1"
[ "$(stored wireframe)" = 1 ] || fail "wireframe: $(stored wireframe), expected 1"
[ "$(stored edgewidth)" = 100 ] || fail "edgewidth: $(stored edgewidth), expected 100 (250 clamped)"
[ "$(stored count)" = 40 ] || fail "count: $(stored count), expected 40"

# Escape after changes: nothing saved, exit code 0.
before=$(wine reg query "$key" 2>/dev/null | tr -d '\r' | sort) || true
code=$(run_dialog Tab Tab space Tab Tab 7 Escape)
[ "$code" = 0 ] || fail "Escape: exit code $code, expected 0"
after=$(wine reg query "$key" 2>/dev/null | tr -d '\r' | sort) || true
[ "$before" = "$after" ] || fail "Escape changed the registry"

# A hand-edited key: a value of 4 bytes is a setting whatever its type (the 4 bytes of a short
# text too, kept in its range; a switch keeps any non-zero value), one of any other size leaves
# its setting at the default, and OK writes them all back as REG_DWORD values. The delay comes
# from a .reg file, whose hex: values are REG_BINARY.
# value | type | data | stored after OK
wine reg delete "$key" /f >/dev/null 2>&1 || true
wanted=""
while IFS='|' read -r name type data after; do
  wanted="$wanted $after"
  [ "$type" = file ] && continue
  wine reg add "$key" /v "$name" /t "$type" /d "$data" /f >/dev/null 2>&1 ||
    fail "cannot store $name as $type"
done <<'VALUES'
wireframe|REG_BINARY|07|0
addedges|REG_SZ||1
edgewidth|REG_SZ|abc|100
objrotX|REG_MULTI_SZ|ab|25185
objrotY|REG_EXPAND_SZ|x|0
objrotZ|REG_BINARY|01000000|1
backfaceculling|REG_NONE|01|0
rendertobitmap|REG_QWORD|1|0
delay|file||40
count|REG_SZ|250|300
VALUES
reg_file=$(mktemp -p "$work" --suffix=.reg)
printf 'REGEDIT4\r\n\r\n[%s]\r\n"delay"=hex:28,00,00,00\r\n' \
  'HKEY_CURRENT_USER\Software\VeltrineW32' >"$reg_file"
wine reg import "$(winepath -w "$reg_file")" >/dev/null 2>&1 || fail "cannot import $reg_file"
code=$(run_dialog Return)
[ "$code" = 1 ] || fail "OK over hand-edited values: exit code $code, expected 1"
stored_all=""
for name in wireframe addedges edgewidth objrotX objrotY objrotZ backfaceculling rendertobitmap delay count; do
  stored_all="$stored_all $(stored "$name")"
done
[ "$stored_all" = "$wanted" ] ||
  fail "hand-edited values: OK stored$stored_all, expected$wanted"

wine reg delete "$key" /f >/dev/null 2>&1 || true
finish "config_dialog_keys: all passed"
