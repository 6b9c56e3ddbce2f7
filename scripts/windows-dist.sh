#!/usr/bin/env bash
# The downloads for Windows users, from a built Kestrune.scr: the zip (the
# program, the licence and a README in Windows' line endings) and the installer.
# The same inputs give the same bytes: every file carries the commit's time
# (SOURCE_DATE_EPOCH), in a fixed order, with no owner or extra fields.
#
#   scripts/windows-dist.sh BUILD_DIR VERSION VERSION4
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
version=$2
version4=$3
# A source tarball has no history, but its files carry the commit's time.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct 2>/dev/null || stat -c %Y "$src/CMakeLists.txt")}
export TZ=UTC SOURCE_DATE_EPOCH=$epoch

stage="$build/dist-stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/Kestrune.scr" "$stage/Kestrune.scr"
# Both programs are signed where a certificate is given (scripts/sign.sh):
# the saver here, the installer and its uninstaller as NSIS writes them.
sign=()
if [ -n "${KESTRUNE_SIGN_CERT:-}" ]; then
    bash "$src/scripts/sign.sh" "$stage/Kestrune.scr"
    sign=(-DSIGN="$src/scripts/sign.sh")
else
    echo "windows-dist: the programs are not signed (set KESTRUNE_SIGN_CERT and KESTRUNE_SIGN_KEY to sign them)" >&2
fi
sed 's/$/\r/' "$src/LICENSE" >"$stage/LICENSE.txt"
sed "s/@PROJECT_VERSION@/$version/g; s/\$/\r/" "$src/packaging/windows/README.txt" >"$stage/README.txt"
chmod 644 "$stage"/*
touch -d "@$epoch" "$stage"/*

zip="$build/Kestrune-$version-windows-x64.zip"
rm -f "$zip"
(cd "$stage" && zip -q -X -9 "$zip" Kestrune.scr LICENSE.txt README.txt)

setup="$build/Kestrune-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVERSION4="$version4" -DSCR="$stage/Kestrune.scr" \
    -DICON="$build/kestrune.ico" -DLICENSE="$stage/LICENSE.txt" -DOUTFILE="$setup" "${sign[@]}" \
    "$src/packaging/windows/Kestrune.nsi"
