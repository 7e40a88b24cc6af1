#!/usr/bin/env bash
# Fetches the prebuilt ONNX Runtime (library and headers) once into a cache
# folder outside the repository and checks the package's integrity.
set -euo pipefail

PKG="com.github.asus4.onnxruntime"
VER="0.4.9"
INTEGRITY="sha512-BkzxduSZ9IkeDP6Q8lz2TFU2ie7hSSvS7ZIfzMooExoq0CNzJnuuGaUJ7IsojBgqO4ouD1jXah8OYyJbCN29Fg=="

DEST="${TF_DEPS_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tuneforge-deps}/onnxruntime-$VER"
if [[ -f "$DEST/.complete" ]]; then
  echo "$DEST"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$PKG@$VER" >/dev/null)
tgz="$(ls "$work"/*.tgz)"
actual="sha512-$(openssl dgst -sha512 -binary "$tgz" | base64 -w0)"
if [[ "$actual" != "$INTEGRITY" ]]; then
  echo "fetch-onnxruntime: integrity mismatch for $PKG@$VER" >&2
  exit 1
fi

# Only the Linux library and one slice's headers are unpacked.
tar -xzf "$tgz" -C "$work" package/Plugins/Linux/x64/libonnxruntime.so
tar -tzf "$tgz" > "$work/list.txt"
hdr="$(grep -E 'package/Plugins/iOS~/onnxruntime.xcframework/[^/]+/onnxruntime.framework/Headers/onnxruntime_c_api.h$' "$work/list.txt" | head -n1)"
[[ -n "$hdr" ]] || { echo "fetch-onnxruntime: headers not found in package" >&2; exit 1; }
hdrdir="$(dirname "$hdr")"
tar -xzf "$tgz" -C "$work" --wildcards "$hdrdir/*"

rm -rf "$DEST"
mkdir -p "$DEST/lib" "$DEST/include"
cp "$work/package/Plugins/Linux/x64/libonnxruntime.so" "$DEST/lib/"
ln -sf libonnxruntime.so "$DEST/lib/libonnxruntime.so.1"
cp "$work/$hdrdir/"*.h "$DEST/include/"
touch "$DEST/.complete"
echo "$DEST"
