#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine.
# Idempotent: installs only what is missing and never downloads twice.
# With --generators it also installs what the reference-data generators in
# tools/ need (the build and the tests never do).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

DEBIAN_PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git ca-certificates
  juce-modules-source
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxcomposite-dev libxext-dev libxrender-dev libgl-dev
  libasound2-dev libjack-jackd2-dev jackd2 libcurl4-openssl-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libharfbuzz-dev
  libtag1-dev librubberband-dev nlohmann-json3-dev xtensor-dev libeigen3-dev
  libspeexdsp-dev libutfcpp-dev libmpg123-dev libfftw3-dev lame mpg123
  xdg-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils openbox wmctrl xdotool
  nodejs npm
  fonts-roboto-unhinted fonts-dejavu-core
  locales
)
# The corpus and model generators' own packages are tools/corpus/setup.sh's
# list (run below); the icon and typeface tools add fontforge.
if [[ "${1:-}" == "--generators" ]]; then
  DEBIAN_PACKAGES+=(python3-fontforge)
fi

# One query for the whole list: a query per package made every run seconds slower.
declare -A installed=()
while read -r name status; do
  if [[ "$status" == "install ok installed" ]]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${DEBIAN_PACKAGES[@]}" 2>/dev/null || true)

missing=()
for p in "${DEBIAN_PACKAGES[@]}"; do
  if [[ -z "${installed[$p]:-}" ]]; then
    # npm may come with a nodejs from elsewhere; accept a working npm on PATH.
    if [[ "$p" == npm || "$p" == nodejs ]] && command -v npm >/dev/null 2>&1; then continue; fi
    missing+=("$p")
  fi
done

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A decimal-comma locale lets the tests prove that stored numbers ignore the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

if [[ "${1:-}" == "--generators" ]]; then
  "$ROOT/tools/corpus/setup.sh"
fi

"$ROOT/scripts/fetch-onnxruntime.sh"
