#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: ./test.sh [ctest args]
# TF_SANITIZE=address ./test.sh (or address,undefined) builds and runs the whole
# suite under the sanitizers, in its own build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$("$ROOT/scripts/build-dir.sh" "$ROOT")"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"

exec "$ROOT/scripts/run-tests.sh" "$BUILD" "$@"
