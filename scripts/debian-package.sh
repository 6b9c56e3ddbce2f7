#!/usr/bin/env bash
# The Debian packages as a distribution builds them, from the debian/ source
# package: dpkg-buildpackage in a clean copy of the commit gives kestrune and
# kestrune-dbgsym (the program's debugging symbols), which must be lintian-clean
# and hold the files the tests check in the package made from a build folder
# (tests/scripts/package-files.txt).
#   scripts/debian-package.sh OUT_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/kestrune" "$out"
git -C "$src" archive --format=tar HEAD | tar -xf - -C "$work/kestrune"
echo "dpkg-buildpackage -us -uc -b (the program alone, a few minutes)"
(cd "$work/kestrune" && dpkg-buildpackage -us -uc -b -j"${JOBS:-2}" >"$work/build.log" 2>&1) ||
    { tail -40 "$work/build.log"; fail "dpkg-buildpackage"; }
version=$(dpkg-parsechangelog -l "$work/kestrune/debian/changelog" -S Version)
deb="$work/kestrune_${version}_amd64.deb"
dbgsym="$work/kestrune-dbgsym_${version}_amd64.deb"
[ -f "$deb" ] && [ -f "$dbgsym" ] || fail "no kestrune and kestrune-dbgsym packages"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
sort "$src/tests/scripts/package-files.txt" | diff -u - "$work/files" || fail "the package's files"
dpkg-deb -c "$dbgsym" >"$work/symbols"
grep -q '/usr/lib/debug/.build-id/.*\.debug$' "$work/symbols" || fail "no debugging symbols"
# Only that this first upload closes no bug.
lintian -I --tag-display-limit 0 "$deb" "$dbgsym" 2>&1 | grep -E '^[EWIP]:' |
    grep -v ' initial-upload-closes-no-bugs ' >"$work/tags" || true
[ ! -s "$work/tags" ] || fail "lintian: $(cat "$work/tags")"
cp "$deb" "$dbgsym" "$out"/
echo "$out: $(basename "$deb") $(basename "$dbgsym")"
