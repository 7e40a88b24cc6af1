#!/usr/bin/env bash
# Sets up the machine, builds (failing on a compiler warning) and runs every
# test: ./test.sh [ctest args]
# TF_SANITIZE=address ./test.sh (or address,undefined) builds and runs the whole
# suite under the sanitizers, in its own build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$("$ROOT/scripts/build-dir.sh" "$ROOT")"

"$ROOT/scripts/setup.sh"
# The build must print no warning about our code: its log is kept and checked
# (a build from the compiler cache repeats each file's warnings).
mkdir -p "$BUILD"
"$ROOT/scripts/build.sh" 2>&1 | tee "$BUILD/build.log"
"$ROOT/scripts/check-warnings.sh" "$BUILD/build.log" "$ROOT"

exec "$ROOT/scripts/run-tests.sh" "$BUILD" "$@"
