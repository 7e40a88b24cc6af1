#!/usr/bin/env bash
# Sets up the machine, builds and runs every test: ./test.sh [ctest args]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="${TF_BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"

exec "$ROOT/scripts/run-tests.sh" "$BUILD" "$@"
