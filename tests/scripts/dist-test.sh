#!/usr/bin/env bash
# What a user downloads: the Windows zip holds exactly the built program, the
# licence and a README, the texts in Windows' line endings; the source tarball
# holds exactly the committed files under kestrune-<version>/. The program file
# carries the mitigations, icon sizes and manifest Windows users expect.
#
#   tests/scripts/dist-test.sh Kestrune-<version>-windows-x64.zip Kestrune.scr VERSION
set -euo pipefail
source "$(dirname "$0")/steps.sh"
src=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
scr=$(realpath "$2")
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(unzip -Z1 "$zip")" = "$(printf 'Kestrune.scr\nLICENSE.txt\nREADME.txt')" ] || fail "the zip's files: $(unzip -Z1 "$zip" | tr '\n' ' ')"
unzip -p "$zip" Kestrune.scr | cmp -s - "$scr" || fail "the zip's Kestrune.scr is not the built one"
unzip -p "$zip" LICENSE.txt | tr -d '\r' | cmp -s - "$src/LICENSE" || fail "LICENSE.txt is not the licence"
for text in LICENSE.txt README.txt; do
    [ "$(unzip -p "$zip" "$text" | grep -vc $'\r$')" = 0 ] || fail "$text has lines without CR LF"
done
unzip -p "$zip" README.txt | grep -q "Version $version" || fail "README.txt does not name version $version"
unzip -p "$zip" README.txt | grep -q 'APPDATA%\\kestrune\\Kestrune.ini' || fail "README.txt does not say where the settings live"

# The program file as Windows users expect it: the system's exploit
# mitigations on, no debug sections, the icon at every size Explorer shows,
# and a manifest naming the systems it was made for and its long paths.
objdump -p "$scr" >"$work/pe"
objdump -h "$scr" >"$work/sections"
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -q "^[[:space:]]*$flag\$" "$work/pe" || fail "the program lacks $flag"
done
! grep -q ' \.debug' "$work/sections" || fail "the program carries debug sections"
[ "$(identify -format '%w ' "$(dirname "$scr")/kestrune.ico")" = "16 20 24 32 40 48 64 256 " ] ||
    fail "the icon's sizes: $(identify -format '%w ' "$(dirname "$scr")/kestrune.ico")"
# The version information: the version from the one place it is set, and the licence.
strings -el -n 3 "$scr" >"$work/texts"
for field in FileVersion ProductVersion; do
    [ "$(grep -A1 -x "$field" "$work/texts" | tail -1)" = "$version" ] || fail "$field is not $version"
done
grep -A1 -x LegalCopyright "$work/texts" | tail -1 | grep -q 'MIT licence' || fail "no LegalCopyright naming the licence"
manifest=$(strings -el "$scr" | tr -d '\n'; strings "$scr" | tr -d '\n')
for want in 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a 35138b9a-5d96-4fbd-8e2d-a2440225f93a '<longPathAware'; do
    grep -q -- "$want" <<<"$manifest" || fail "the manifest lacks $want"
done

# The tarball: only from a clone.
git -C "$src" rev-parse HEAD >/dev/null 2>&1 || { echo "SKIP: not a git checkout"; exit 77; }
bash "$src/scripts/source-tarball.sh" "$work/source.tar.gz"
tar -tzf "$work/source.tar.gz" | grep -v '/$' | sort >"$work/tarball"
git -C "$src" ls-tree -r --name-only HEAD | sed "s|^|kestrune-$version/|" | sort >"$work/committed"
diff -u "$work/committed" "$work/tarball" || fail "the tarball's files are not the commit's"
grep -qx "kestrune-$version/LICENSE" "$work/tarball" || fail "no LICENSE in the tarball"
echo "zip and tarball OK"
