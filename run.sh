#!/usr/bin/env bash
# Sets up the machine, builds and starts Tune Forge: ./run.sh [FILE]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"

args=()
if [[ $# -gt 0 ]]; then
  args+=("$(realpath -- "$1")")
fi
exec "$("$ROOT/scripts/build-dir.sh" "$ROOT")/bin/TuneForge" "${args[@]}"
