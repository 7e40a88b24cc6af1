#!/usr/bin/env bash
# Configures and builds the project (Release with debug info) in build/, or,
# with TF_SANITIZE=address (or address,undefined), a sanitizer build in its own
# folder (build-asan, build-asan-ubsan).
set -euo pipefail

ROOT="$(realpath -- "$(dirname "${BASH_SOURCE[0]}")/..")"
BUILD="$("$ROOT/scripts/build-dir.sh" "$ROOT")"

# What the build is configured from: the clone, or for a build folder
# elsewhere the folder above it, whose links stand for the clone's top level
# (see build-dir.sh); a folder configured before keeps its own source.
SOURCE="$ROOT"
if [[ -f "$BUILD/CMakeCache.txt" ]]; then
  SOURCE="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$BUILD/CMakeCache.txt")"
elif [[ "$(dirname "$BUILD")" != "$ROOT" ]]; then
  SOURCE="$(dirname "$BUILD")"
fi
if [[ "$SOURCE" != "$ROOT" && "$(basename "$BUILD")" == build && "$(dirname "$BUILD")" == "$SOURCE" ]]; then
  mkdir -p "$SOURCE"
  shopt -s dotglob nullglob
  for entry in "$ROOT"/*; do
    name="$(basename "$entry")"
    [[ "$name" == build || "$name" == build-* ]] && continue
    [[ -e "$SOURCE/$name" || -L "$SOURCE/$name" ]] || ln -s "$entry" "$SOURCE/$name"
  done
  shopt -u dotglob nullglob
fi

# Every build folder shares one cache: paths are taken relative to the folder
# above the build folder (the clone, or the links standing for it), so they
# read ../src/... wherever it is, and the working folder is not hashed.
export CCACHE_BASEDIR="$SOURCE"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tuneforge-ccache}"
export CCACHE_COMPRESS=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

JOBS="${TF_JOBS:-$(nproc)}"

if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_SANITIZE="${TF_SANITIZE:-}" "$@"
fi
# The load limit keeps several builds on one machine from running it out of
# memory; TF_LOAD_LIMIT=0 lifts it (for a build that must finish first).
cmake --build "$BUILD" --parallel "$JOBS" -- -l "${TF_LOAD_LIMIT:-$(( $(nproc) + 2 ))}"
