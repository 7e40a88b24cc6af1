#!/usr/bin/env bash
# Configures and builds the project (Release with debug info) in build/, or,
# with TF_SANITIZE=address (or address,undefined), a sanitizer build in its own
# folder (build-asan, build-asan-ubsan).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$("$ROOT/scripts/build-dir.sh" "$ROOT")"

# Clones in other folders share one cache: paths are taken relative to the
# clone and the working folder is not hashed.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tuneforge-ccache}"
export CCACHE_COMPRESS=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
export CCACHE_SLOPPINESS="time_macros,include_file_mtime,include_file_ctime"

JOBS="${TF_JOBS:-$(nproc)}"

if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_SANITIZE="${TF_SANITIZE:-}" "$@"
fi
# The load limit keeps several builds on one machine from running it out of
# memory; TF_LOAD_LIMIT=0 lifts it (for a build that must finish first).
cmake --build "$BUILD" --parallel "$JOBS" -- -l "${TF_LOAD_LIMIT:-$(( $(nproc) + 2 ))}"
