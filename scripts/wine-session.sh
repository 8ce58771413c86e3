# Sourced by the run and test scripts: a private virtual X display and a private Wine prefix.
# Everything started here ends when the sourcing shell exits.

veltrine_session_pids=()
veltrine_session_cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  for pid in "${veltrine_session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap veltrine_session_cleanup EXIT

# veltrine_start_xvfb [WxHxD]: starts Xvfb on a free display and exports DISPLAY.
veltrine_start_xvfb() {
  local screen=${1:-1024x768x24} numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
  veltrine_session_pids+=($!)
  for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
  [ -s "$numberfile" ] || { echo "Xvfb did not start" >&2; rm -f "$numberfile"; return 1; }
  export DISPLAY=":$(head -n1 "$numberfile")"
  rm -f "$numberfile"
}

# veltrine_init_wineprefix DIR: exports WINEPREFIX and creates the prefix once.
veltrine_init_wineprefix() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
  # Without a window manager Wine waits two seconds for one at every window it hides or
  # destroys; unmanaged windows close at once.
  if ! grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
}
