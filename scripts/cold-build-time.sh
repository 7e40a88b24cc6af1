#!/usr/bin/env bash
# Measures a cold build: a fresh build folder, the compiler cache off, two
# cores (taskset), and prints the wall time and the machine's load.
# Usage: cold-build-time.sh [SOURCE_TREE] [BUILD_DIR] [TARGET...]
#   SOURCE_TREE defaults to this clone, BUILD_DIR to SOURCE_TREE/build-cold
#   (deleted first); TARGETs default to everything, tests included (a full
#   build folder takes about 6 GB, mostly the linked test programs).
# TF_COLD_CPUS picks the cores (default 0,1), so two trees can be measured
#   side by side on other cores under the same load.
# TF_COLD_SAMPLE=N instead runs the compile commands themselves: the
#   precompiled headers (timed apart: a full build makes each once), then
#   every Nth of all other compile commands in the order of their objects,
#   the framework's modules among them. Two trees with the same sources run
#   the same sample (compare the printed checksums); N times the sample's time
#   plus the headers' estimates the compiling of a full build.
# Quote figures as a ratio against a peer measured under the same load.
set -euo pipefail

ROOT="$(realpath -- "$(dirname "${BASH_SOURCE[0]}")/..")"
SOURCE="$(realpath -- "${1:-$ROOT}")"
BUILD="$(realpath -m -- "${2:-$SOURCE/build-cold}")"
shift $(( $# > 2 ? 2 : $# ))
TARGETS=("$@")
CPUS="${TF_COLD_CPUS:-0,1}"
SAMPLE="${TF_COLD_SAMPLE:-}"
ncpus=$(( $(tr -cd ',' <<<"$CPUS" | wc -c) + 1 ))

rm -rf -- "$BUILD"
mkdir -p -- "$BUILD"
# ccache stays the launcher but compiles every file itself.
export CCACHE_DISABLE=1

load() { cut -d' ' -f1-3 /proc/loadavg; }

start=$(date +%s)
taskset -c "$CPUS" cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTF_BUILD_TESTS=ON >"$BUILD/configure.log" 2>&1
configured=$(date +%s)

echo "load average at start: $(load)"

if [[ -n "$SAMPLE" ]]; then
  # Generated sources first (untimed: the same few seconds in any build).
  ninja -C "$BUILD" -t targets all | sed -n 's/^\(.*BinaryData\.h\): CUSTOM_COMMAND$/\1/p' | head -n 1 \
    | xargs ninja -C "$BUILD" >"$BUILD/prepare.log" 2>&1
  # One script a compile command: the precompiled headers, and the sample.
  python3 - "$BUILD" "$SAMPLE" <<'PY'
import json, os, shlex, sys
build, n = sys.argv[1], int(sys.argv[2])
commands = json.load(open(os.path.join(build, "compile_commands.json")))
def output(entry):
    words = shlex.split(entry["command"])
    return words[words.index("-o") + 1]
def script(entry, folder, i):
    path = os.path.join(build, folder, "%04d.sh" % i)
    out = os.path.join(entry["directory"], output(entry))
    with open(path, "w") as f:
        f.write("cd %s && mkdir -p %s && %s\n" % (shlex.quote(entry["directory"]),
                                                  shlex.quote(os.path.dirname(out)), entry["command"]))
pch = [e for e in commands if e["file"].endswith("cmake_pch.hxx.cxx")]
rest = sorted((e for e in commands if "cmake_pch" not in e["file"] and not e["file"].endswith("tf_pch_empty.cpp")),
              key=output)
sample = rest[::n]
for folder, entries in (("cold-pch", pch), ("cold-sample", sample)):
    os.makedirs(os.path.join(build, folder), exist_ok=True)
    for i, e in enumerate(entries):
        script(e, folder, i)
with open(os.path.join(build, "sample.txt"), "w") as f:
    f.write("".join(output(e) + "\n" for e in sample))
print("sample: %d of %d compile commands (1 in %d, framework modules included), %d precompiled headers"
      % (len(sample), len(rest), n, len(pch)))
PY
  echo "sample list checksum: $(cksum <"$BUILD/sample.txt" | cut -d' ' -f1)"
  run_all() {
    local folder="$BUILD/$1"
    [[ -n "$(ls -A "$folder")" ]] || return 0
    ls "$folder"/*.sh | taskset -c "$CPUS" xargs -P "$ncpus" -n 1 bash >>"$BUILD/build.log" 2>&1
  }
  t0=$(date +%s)
  run_all cold-pch || { tail -n 30 "$BUILD/build.log"; echo "FAILED"; exit 1; }
  t1=$(date +%s)
  run_all cold-sample || { tail -n 30 "$BUILD/build.log"; echo "FAILED"; exit 1; }
  t2=$(date +%s)
  echo "load average at end: $(load)"
  printf 'precompiled headers: %d s\nsample: %d s\n' $(( t1 - t0 )) $(( t2 - t1 ))
  exit 0
fi

echo "cold build of $SOURCE in $BUILD on cores $CPUS ($ncpus jobs): ${TARGETS[*]:-everything}"
build_start=$(date +%s)
if ! taskset -c "$CPUS" ninja -C "$BUILD" -j "$ncpus" "${TARGETS[@]}" >"$BUILD/build.log" 2>&1; then
  tail -n 30 "$BUILD/build.log"
  echo "cold build FAILED (log: $BUILD/build.log)"
  exit 1
fi
end=$(date +%s)

echo "load average at end: $(load)"
printf 'configure: %d s\nbuild: %d s (%d min %02d s)\n' $(( configured - start )) $(( end - build_start )) \
  $(( (end - build_start) / 60 )) $(( (end - build_start) % 60 ))
