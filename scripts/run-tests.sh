#!/usr/bin/env bash
# Runs ctest under a private Xvfb display with a JACK dummy server, and stops
# both afterwards.  Usage: run-tests.sh BUILD_DIR [ctest args]
set -euo pipefail
BUILD="$1"; shift

jack_name="tf-test-$$"
jack_pid=""
cleanup() {
  if [[ -n "$jack_pid" ]]; then
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

export JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER="$jack_name"
# The machine allows only a few JACK servers at once: retry until one starts.
export TF_JACK_RUNNING=0
deadline=$(( SECONDS + ${TF_JACK_WAIT:-900} ))
while (( SECONDS < deadline )); do
  jackd --no-realtime --name "$jack_name" -d dummy -r 48000 -p 512 >"$BUILD/jackd.log" 2>&1 &
  jack_pid=$!
  for _ in $(seq 1 50); do
    if timeout 2 jack_lsp >/dev/null 2>&1; then TF_JACK_RUNNING=1; break; fi
    kill -0 "$jack_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ "$TF_JACK_RUNNING" == 1 ]] && break
  cleanup
  jack_pid=""
  sleep $(( 2 + RANDOM % 4 ))
done
if [[ "$TF_JACK_RUNNING" != 1 ]]; then
  echo "run-tests: JACK dummy server did not start; see $BUILD/jackd.log" >&2
  exit 1
fi

jobs="${TF_TEST_JOBS:-$(nproc)}"
SCRIPTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Only read by sanitizer builds: known leaks in prebuilt libraries, and a
# stack trace for every undefined-behaviour report.
export LSAN_OPTIONS="suppressions=$SCRIPTS/sanitizer.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$BUILD"
# libjack can hang for good in jack_client_close while the framework's device
# scan closes its probing client and other test programs' clients come and go
# on the shared server: a program that times out runs once more, so a hang of
# our own still fails.
"$SCRIPTS/with-display.sh" \
  ctest --output-on-failure --parallel "$jobs" --repeat after-timeout:2 "$@"
