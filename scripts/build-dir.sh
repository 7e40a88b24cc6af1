#!/usr/bin/env bash
# Prints the build folder: TF_BUILD_DIR, or build/ (build-asan, build-asan-ubsan
# for a sanitizer build named by TF_SANITIZE).  Usage: build-dir.sh ROOT
set -euo pipefail
ROOT="$1"
if [[ -n "${TF_BUILD_DIR:-}" ]]; then
  echo "$TF_BUILD_DIR"
elif [[ -n "${TF_SANITIZE:-}" ]]; then
  suffix="${TF_SANITIZE//address/asan}"
  suffix="${suffix//undefined/ubsan}"
  echo "$ROOT/build-${suffix//,/-}"
else
  echo "$ROOT/build"
fi
