#!/usr/bin/env bash
# make release-check: `make release` in two fresh clones of the commit, in two
# folders of different names and a minute apart, and a comparison of every
# artefact, byte for byte.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commit=$(git -C "$src" rev-parse HEAD)
for clone in first "second clone"; do
    git clone -q "$src" "$work/$clone"
    git -C "$work/$clone" checkout -q "$commit"
    echo "== make release in $work/$clone"
    make -C "$work/$clone" release >"$work/$clone.log" 2>&1 || { tail -40 "$work/$clone.log"; exit 1; }
    if [ "$clone" = first ]; then sleep 60; fi
done
status=0
for f in "$work/first/dist"/*; do
    name=$(basename "$f")
    if cmp -s "$f" "$work/second clone/dist/$name"; then
        echo "identical  $name"
    else
        echo "DIFFERENT  $name"
        status=1
    fi
done
[ "$(ls "$work/first/dist")" = "$(ls "$work/second clone/dist")" ] || { echo "the two dist/ hold different files"; status=1; }
exit $status
