#!/usr/bin/env bash
# Runs a command on a private Xvfb display with a window manager, as a desktop
# session would have one.  Usage: with-display.sh COMMAND [ARGS...]
set -euo pipefail

# Xvfb takes the first free display itself and reports it once it accepts
# connections: two runs starting at the same moment never end up sharing one
# (the first to finish would take the other's display down with it).
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
cleanup() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT

for _ in $(seq 1 200); do
  [[ -s "$display_file" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.05
done
number="$(head -n 1 "$display_file" | tr -dc '0-9')"
[[ -n "$number" ]] || { echo "with-display: Xvfb did not start" >&2; exit 1; }
display=":$number"

export DISPLAY="$display"
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

"$@"
