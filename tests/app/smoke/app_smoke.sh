#!/usr/bin/env bash
# Starts the application on the test display, checks its main window, and
# checks that SIGINT, SIGTERM and the window's close button all end it with
# exit code 0.  Usage: app_smoke.sh PATH_TO_TuneForge
set -uo pipefail
APP="$1"
TITLE="Tune Forge 5"

source "$(dirname "$0")/lib.sh"

wait_for_window() {
  for _ in $(seq 1 600); do
    [[ -n "$(window_id)" ]] && return 0
    sleep 0.1
  done
  return 1
}

run_case() {
  local how="$1"
  "$APP" >"$sandbox/out-$how.txt" 2>&1 &
  local pid=$!
  if ! wait_for_window; then
    echo "FAIL [$how]: no window titled '$TITLE'"; kill -KILL $pid 2>/dev/null; return 1
  fi
  case "$how" in
    SIGINT)  kill -INT $pid ;;
    SIGTERM) kill -TERM $pid ;;
    # The window is looked up again when the close request finds no window:
    # a slow start (a sanitizer build) may still be replacing it.
    close)   for _ in $(seq 1 100); do
               local id; id="$(window_id)"
               [[ -n "$id" ]] && wmctrl -i -c "$id" 2>/dev/null && break
               sleep 0.1
             done ;;
  esac
  local code=124
  for _ in $(seq 1 600); do
    if ! kill -0 $pid 2>/dev/null; then wait $pid; code=$?; break; fi
    sleep 0.1
  done
  if [[ $code -ne 0 ]]; then
    echo "FAIL [$how]: exit code $code"; cat "$sandbox/out-$how.txt"; kill -KILL $pid 2>/dev/null; return 1
  fi
  echo "ok [$how]"
}

status=0
for how in SIGTERM SIGINT close; do
  run_case "$how" || status=1
done
exit $status
