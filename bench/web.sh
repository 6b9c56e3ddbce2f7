#!/usr/bin/env bash
# The page against the desktop: a frame of the same source natively and in
# WebAssembly (node), in turns; the download's size; the page in headless
# Chromium against a minimal canvas page (bench/web-page.py).
#   bench/web.sh BUILD_DIR WEB_DIR [ROUNDS]
set -euo pipefail
build=$(realpath "$1")
web=$(realpath "$2")
rounds=${3:-5}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
native=() wasm=()
for _ in $(seq "$rounds"); do
  native+=("$(QT_QPA_PLATFORM=offscreen taskset -c 2 "$build/bench/kestrune_frame_rounds" 1920 1080 300)")
  # node 20's fetch cannot read a file path, which this emscripten's loader tries first.
  wasm+=("$(taskset -c 2 node --no-experimental-fetch "$web/bench/kestrune_frame_rounds.js" 1920 1080 300)")
done
n=$(printf '%s\n' "${native[@]}" | median)
w=$(printf '%s\n' "${wasm[@]}" | median)
awk -v n="$n" -v w="$w" 'BEGIN { printf "frame, colour wheel, 1920x1080: native %.1f us, WebAssembly %.1f us, ratio %.2f\n", n, w, w / n }'
for f in index.html kestrune.js kestrune.wasm; do
  printf '%-14s %7d bytes, gzip -9 %7d\n' "$f" "$(stat -c %s "$web/$f")" "$(gzip -9c "$web/$f" | wc -c)"
done
/usr/bin/python3 "$(dirname "$0")/web-page.py" "$web"
