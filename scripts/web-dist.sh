#!/usr/bin/env bash
# The page as a download: index.html, kestrune.js, kestrune.wasm (and as a
# script, kestrune.wasm.js, for the page opened from a file) and the licence
# in kestrune-<version>-web/, zipped. The same inputs give the same bytes: every file carries the commit's time (SOURCE_DATE_EPOCH), in a fixed
# order, with no owner or extra fields.
#
#   scripts/web-dist.sh BUILD_DIR VERSION
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
version=$2
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || stat -c %Y "$src/CMakeLists.txt")}
export TZ=UTC

name="kestrune-$version-web"
stage="$build/dist-stage"
rm -rf "$stage"
mkdir -p "$stage/$name"
cp "$build/index.html" "$build/kestrune.js" "$build/kestrune.wasm" "$build/kestrune.wasm.js" "$stage/$name/"
cp "$src/LICENSE" "$stage/$name/LICENSE.txt"
chmod 755 "$stage/$name"
chmod 644 "$stage/$name"/*
touch -d "@$epoch" "$stage/$name" "$stage/$name"/*

zip="$build/$name.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X -9 "$zip" "$name/" "$name/index.html" "$name/kestrune.js" "$name/kestrune.wasm" \
    "$name/kestrune.wasm.js" "$name/LICENSE.txt")
