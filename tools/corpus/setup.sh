#!/usr/bin/env bash
# Installs what the corpus generator and the scorer need (not the build or CI):
# fluidsynth with five General MIDI soundfonts, mir_eval, numpy, scipy, mido and aubio;
# for training and comparing the beat network (tools/beat_model) and the stem
# model (tools/stem_models) also torch, onnx, sox, espeak-ng, recorded drum kits
# (the hydrogen kits and the AVL kits), freepats with timidity, lmms's and
# sonic-pi's samples, lmms itself (its synthesisers render lmms_parts.py's
# basses and drums offline), and the real recordings of asc-music.
# Idempotent: installs only what is missing.
set -euo pipefail

PACKAGES=(
  fluidsynth fluid-soundfont-gm timgm6mb-soundfont musescore-general-soundfont-small
  csound-soundfont opl3-soundfont
  python3 python3-numpy python3-scipy python3-mido python3-mir-eval aubio-tools
  python3-torch python3-onnx sox asc-music espeak-ng
  hydrogen-drumkits avldrums.lv2-soundfont freepats timidity lmms-common lmms sonic-pi-samples
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The tools run with Debian's interpreter, whose dist-packages hold these modules.
/usr/bin/python3 -c "import mir_eval, mido, numpy, onnx, scipy, torch" && echo "corpus tools ready"
