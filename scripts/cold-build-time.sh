#!/usr/bin/env bash
# Measures a cold build of everything with the tests: a fresh build folder,
# the compiler cache off, two cores (taskset), and prints the wall time.
# Usage: cold-build-time.sh [SOURCE_TREE] [BUILD_DIR] [TARGET...]
#   SOURCE_TREE defaults to this clone, BUILD_DIR to SOURCE_TREE/build-cold
#   (deleted first); TARGETs default to everything (a full build folder takes
#   about 9 GB, mostly the linked test programs). TF_COLD_CPUS picks the cores (default 0,1), so two trees
#   can be measured side by side on other cores under the same load.
# The machine's load average is printed at the start and the end: quote
# figures as a ratio against a peer measured under the same load.
set -euo pipefail

ROOT="$(realpath -- "$(dirname "${BASH_SOURCE[0]}")/..")"
SOURCE="$(realpath -- "${1:-$ROOT}")"
BUILD="$(realpath -m -- "${2:-$SOURCE/build-cold}")"
shift $(( $# > 2 ? 2 : $# ))
TARGETS=("$@")
CPUS="${TF_COLD_CPUS:-0,1}"
ncpus=$(( $(tr -cd ',' <<<"$CPUS" | wc -c) + 1 ))

rm -rf -- "$BUILD"
mkdir -p -- "$BUILD"
# ccache stays the launcher but compiles every file itself.
export CCACHE_DISABLE=1

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "cold build of $SOURCE in $BUILD on cores $CPUS ($ncpus jobs): ${TARGETS[*]:-everything}"
echo "load average at start: $(load)"

start=$(date +%s)
taskset -c "$CPUS" cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTF_BUILD_TESTS=ON >"$BUILD/configure.log" 2>&1
configured=$(date +%s)
target_args=()
[[ ${#TARGETS[@]} -gt 0 ]] && target_args=(--target "${TARGETS[@]}")
if ! taskset -c "$CPUS" cmake --build "$BUILD" --parallel "$ncpus" "${target_args[@]}" >"$BUILD/build.log" 2>&1; then
  tail -n 30 "$BUILD/build.log"
  echo "cold build FAILED (log: $BUILD/build.log)"
  exit 1
fi
end=$(date +%s)

echo "load average at end: $(load)"
printf 'configure: %d s\nbuild: %d s (%d min %02d s)\n' $(( configured - start )) $(( end - configured )) \
  $(( (end - configured) / 60 )) $(( (end - configured) % 60 ))
