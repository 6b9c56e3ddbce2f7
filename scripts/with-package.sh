#!/usr/bin/env bash
# with-package.sh BUILD COMMAND...: runs COMMAND as if Kestrune's Debian package
# were installed. The package is built from BUILD and its files are laid over
# /usr in a private mount namespace, so nothing is installed on this machine.
# COMMAND finds the package's tree in $KESTRUNE_PACKAGE_ROOT and a scratch
# folder in $KESTRUNE_WORK. Needs root; exits with 77 without it.
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    [ "$(id -u)" = 0 ] || { echo "SKIP: a private mount namespace needs root"; exit 77; }
    unshare --mount --propagation private true 2>/dev/null ||
        { echo "SKIP: no private mount namespace here"; exit 77; }
    # The scratch folder is removed out here, where the namespace's mounts (the
    # system's own folders among them) are gone: never through a mount.
    work=$(mktemp -d)
    trap 'rm -rf --one-file-system "$work"' EXIT
    chmod 755 "$work"
    code=0
    unshare --mount --propagation private bash "$0" --inside "$work" "$@" || code=$?
    exit $code
fi
work=$2
build=$(realpath "$3")
shift 3

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
dpkg-deb -x "$work"/out/kestrune_*_amd64.deb "$work/root"
for d in libexec/xscreensaver libexec/xsecurelock share/applications/screensavers share/xscreensaver/config; do
    # The folder as the system has it stays in view, read-only, under orig/,
    # and the overlay links to it there.
    mkdir -p "$work/over/$d" "$work/orig/$d" "/usr/$d"
    mount --bind "/usr/$d" "$work/orig/$d"
    mount -o remount,bind,ro "$work/orig/$d"
    cp -rs "$work/orig/$d/." "$work/over/$d/"
    # The package's own files replace the links to the system's (an installed
    # Kestrune's among them), never written through them.
    cp -a --remove-destination "$work/root/usr/$d/." "$work/over/$d/"
    mount --bind "$work/over/$d" "/usr/$d"
done
export KESTRUNE_PACKAGE_ROOT="$work/root" KESTRUNE_WORK="$work"
"$@"
