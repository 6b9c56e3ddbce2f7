#!/usr/bin/env bash
# The source of the checked-out commit as kestrune-<version>.tar.gz: what
# `git archive` takes (the committed files, each with the commit's time).
#
#   scripts/source-tarball.sh OUT.tar.gz
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(Kestrune VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
git -C "$src" archive --format=tar.gz --prefix="kestrune-$version/" -o "$(realpath "$1")" HEAD
