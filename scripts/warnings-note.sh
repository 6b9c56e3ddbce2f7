#!/usr/bin/env bash
# warnings-note.sh BUILD_FOLDER: says so when that folder does not treat
# warnings as errors (its own choice, kept), where CI's fresh one does.
set -euo pipefail
if ! grep -qx 'KESTRUNE_WERROR:BOOL=ON' "$1/CMakeCache.txt"; then
    echo "note: $1/ does not treat warnings as errors (KESTRUNE_WERROR is off there); CI's fresh build does"
fi
