#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (osslsigncode), where the
# environment names a certificate and its key, kept outside the repository:
#   KESTRUNE_SIGN_CERT       the certificate with its chain (PEM or DER), or a
#                            PKCS#12 file (.p12, .pfx) that holds the key too
#   KESTRUNE_SIGN_KEY        the private key, beside a PEM or DER certificate
#   KESTRUNE_SIGN_PASS_FILE  a file holding the key's password, if it has one
#   KESTRUNE_SIGN_TIMESTAMP  a time-stamping server's address, so that the
#                            signature stays valid after the certificate expires
# The signing time is the commit's (SOURCE_DATE_EPOCH): the same inputs give
# the same bytes. Without KESTRUNE_SIGN_CERT it does nothing.
#
#   scripts/sign.sh FILE
set -euo pipefail
file=$1
[ -n "${KESTRUNE_SIGN_CERT:-}" ] || exit 0
args=(sign -h sha256 -n "Kestrune XE")
case "$KESTRUNE_SIGN_CERT" in
*.p12 | *.pfx) args+=(-pkcs12 "$KESTRUNE_SIGN_CERT") ;;
*) args+=(-certs "$KESTRUNE_SIGN_CERT" -key "${KESTRUNE_SIGN_KEY:?KESTRUNE_SIGN_KEY names no key for KESTRUNE_SIGN_CERT}") ;;
esac
# The password is read from its file, never given on a command line that others can see.
[ -z "${KESTRUNE_SIGN_PASS_FILE:-}" ] || args+=(-readpass "$KESTRUNE_SIGN_PASS_FILE")
[ -z "${KESTRUNE_SIGN_TIMESTAMP:-}" ] || args+=(-ts "$KESTRUNE_SIGN_TIMESTAMP")
[ -z "${SOURCE_DATE_EPOCH:-}" ] || args+=(-time "$SOURCE_DATE_EPOCH")
signed=$(mktemp -u "$file.signing.XXXXXX")
trap 'rm -f "$signed"' EXIT
osslsigncode "${args[@]}" -in "$file" -out "$signed" >/dev/null
chmod --reference="$file" "$signed"
mv "$signed" "$file"
