#!/usr/bin/env bash
# Prints the build folder: build/ (build-asan, build-asan-ubsan for a sanitizer
# build named by TF_SANITIZE), or one named by TF_BUILD_DIR.
# A TF_BUILD_DIR beside src/ is the build folder itself. Anywhere else it holds
# links to the clone's top level and the build goes into its build/, so the
# compiler sees the same relative paths as in the clone and the shared cache
# serves both (a folder configured before this layout keeps its own).
# Usage: build-dir.sh ROOT
set -euo pipefail
ROOT="$(realpath -- "$1")"
if [[ -n "${TF_BUILD_DIR:-}" ]]; then
  dir="$(realpath -m -- "$TF_BUILD_DIR")"
  if [[ "$(dirname "$dir")" == "$ROOT" || -f "$dir/CMakeCache.txt" ]]; then
    echo "$dir"
  else
    echo "$dir/build"
  fi
elif [[ -n "${TF_SANITIZE:-}" ]]; then
  suffix="${TF_SANITIZE//address/asan}"
  suffix="${suffix//undefined/ubsan}"
  echo "$ROOT/build-${suffix//,/-}"
else
  echo "$ROOT/build"
fi
