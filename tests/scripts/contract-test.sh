#!/usr/bin/env bash
# The portable code needs of a backend only what the contract declares (the
# functions of namespace Backend, in Backend.h and BackendSystem.h), and no
# backend defines a member of a portable class.
#   contract-test.sh OBJECT...   (every object of the layer, engine, windows and entry)
set -euo pipefail
source "$(dirname "$0")/steps.sh"
portable=() backend=()
for object in "$@"; do
    case $object in
    */src/platform/posix/* | */src/platform/qt/* | */src/platform/x11/* | */src/platform/wayland/* | \
        */src/platform/win32/* | */src/platform/xcb/* | */src/platform/linux/* | */src/platform/freetype/* | \
        */src/platform/xkb/* | */src/platform/icu/* | */src/platform/own/* | */src/platform/wlclient/*)
        backend+=("$object") ;;
    *) portable+=("$object") ;;
    esac
done
[ "${#portable[@]}" -gt 10 ] && [ "${#backend[@]}" -gt 10 ] ||
    { echo "FAIL: ${#portable[@]} portable and ${#backend[@]} backend objects" >&2; exit 1; }
needed=$("${NM:-nm}" -C -u "${portable[@]}" | sed -n 's/^ *U //p' | sort -u)
defined=$("${NM:-nm}" -C --defined-only "${backend[@]}" | awk '$2 ~ /^[TWDBRVu]$/ { $1 = ""; $2 = ""; print substr($0, 3) }' | sort -u)
outside=$(comm -12 <(echo "$needed") <(echo "$defined") | grep -v '^Backend::' || true)
[ -z "$outside" ] || { echo "FAIL: the portable code needs of a backend, outside the contract:" >&2; echo "$outside" >&2; exit 1; }
# No backend source defines a member of a class the portable headers declare
# (its own classes, and the handle structures the contract names, apart).
src=$(cd "$(dirname "$0")/../../src/platform" && pwd)
classes=$(sed -n 's/^\(class\|struct\) \(T[A-Za-z0-9]*\)\( final\)\?\( :.*\)\? {.*/\2/p' "$src"/*.h | sort -u)
members=$(grep -nE "^[^ /#].*\b($(echo "$classes" | paste -sd '|'))::~?[A-Za-z]+ ?(\(| \{|$)" \
          "$src"/posix/* "$src"/qt/* "$src"/x11/* "$src"/wayland/* "$src"/win32/* "$src"/xcb/* "$src"/linux/* \
          "$src"/freetype/* "$src"/xkb/* "$src"/icu/* "$src"/own/* "$src"/wlclient/* || true)
[ -z "$members" ] || { echo "FAIL: a backend defines members of portable classes:" >&2; echo "$members" >&2; exit 1; }
echo "contract OK: $(comm -12 <(echo "$needed") <(echo "$defined") | wc -l) functions of Backend"
