#!/usr/bin/env bash
# The Windows downloads signed with Authenticode where a certificate is given:
# with a throwaway self-signed one made here, the saver in the zip, the
# installer and the uninstaller it writes verify against it, and the same
# inputs give the same bytes; without one they are built unsigned, and say so.
#
#   tests/scripts/signing-test.sh BUILD_WIN_DIR
set -euo pipefail
source "$(dirname "$0")/screen-checks.sh"
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
build=$(realpath "$1")
work=$(mktemp -d)
xvfb=
trap 'end_wine; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine_run() { "$src/scripts/wine-run.sh" "$@"; }
export SOURCE_DATE_EPOCH=1765000000

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Kestrune test signer" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1; }

mkdir "$work/unsigned" "$work/signed"
for dir in unsigned signed; do cp "$build/Kestrune.scr" "$build/kestrune.ico" "$work/$dir/"; done
bash "$src/scripts/windows-dist.sh" "$work/unsigned" 0.1 0.1.0.0 2>"$work/unsigned.log"
grep -q "not signed" "$work/unsigned.log" || fail "an unsigned build does not say so"
! verify "$work/unsigned/Kestrune-0.1-setup.exe" || fail "the unsigned installer verifies"

KESTRUNE_SIGN_CERT="$work/cert.pem" KESTRUNE_SIGN_KEY="$work/key.pem" \
    bash "$src/scripts/windows-dist.sh" "$work/signed" 0.1 0.1.0.0 2>"$work/signed.log"
! grep -q "not signed" "$work/signed.log" || fail "a signed build says it is not signed"
verify "$work/signed/Kestrune-0.1-setup.exe" || fail "the installer does not verify: $(cat "$work/verify.log")"
unzip -q "$work/signed/Kestrune-0.1-windows-x64.zip" Kestrune.scr -d "$work/zip"
verify "$work/zip/Kestrune.scr" || fail "the zip's Kestrune.scr does not verify: $(cat "$work/verify.log")"
# Signed anew, byte for byte the same.
sha256sum "$work/signed"/Kestrune-0.1-* >"$work/sums"
KESTRUNE_SIGN_CERT="$work/cert.pem" KESTRUNE_SIGN_KEY="$work/key.pem" \
    bash "$src/scripts/windows-dist.sh" "$work/signed" 0.1 0.1.0.0 2>/dev/null
sha256sum -c --quiet "$work/sums" || fail "signing again gave other bytes"

# The uninstaller exists only once the installer has run: installed, checked, removed.
own_wine_prefix "$work"
start_xvfb 640x480 || fail "no virtual screen"
xvfb=$xvfb_pid
folder="$KESTRUNE_WINEPREFIX/drive_c/Program Files/Kestrune"
wine_run "$work/signed/Kestrune-0.1-setup.exe" /S </dev/null || fail "the signed installer did not install"
verify "$folder/Uninstall.exe" || fail "the uninstaller does not verify: $(cat "$work/verify.log")"
wine_run "$folder/Uninstall.exe" /S </dev/null || fail "the uninstaller did not start"
wait_for 60 bash -c "[ ! -e '$folder' ]" || fail "the uninstaller left its folder"
# Its copy's last step: the entry in the installed programs goes.
key_gone() { ! wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune' >/dev/null 2>&1 </dev/null; }
wait_for 30 key_gone || fail "the uninstaller left its entry"
echo "signing OK"
