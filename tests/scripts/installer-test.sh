#!/usr/bin/env bash
# The Windows installer under Wine: a silent install puts Kestrune.scr in the
# 64-bit system folder, registers the uninstall entry (name, version,
# publisher, icon) and, with /SAVER, makes Kestrune the user's screen saver; a
# silent uninstall takes all of it away and leaves the drive as it found it.
#
#   tests/scripts/installer-test.sh Kestrune-<version>-setup.exe Kestrune.scr
set -euo pipefail
source "$(dirname "$0")/screen-checks.sh"
here=$(cd "$(dirname "$0")" && pwd)
setup=$(realpath "$1")
scr=$(realpath "$2")
work=$(mktemp -d)
xvfb=
trap 'end_wine; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine_run() { "$here/../../scripts/wine-run.sh" "$@"; }

export KESTRUNE_WINEPREFIX=${KESTRUNE_WINEPREFIX:-$(dirname "$scr")/wine-prefix}
wine_run cmd /c exit >/dev/null 2>&1 </dev/null   # the prefix exists from here on
drive="$KESTRUNE_WINEPREFIX/drive_c"
system="$drive/windows/system32"
folder="$drive/Program Files/Kestrune"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune'
desktop='HKCU\Control Panel\Desktop'
start_xvfb 640x480 || fail "no virtual screen"
xvfb=$xvfb_pid

# value KEY NAME: the data of a registry value, or nothing.
value() { wine_run reg query "$1" /v "$2" 2>/dev/null </dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = $2 = ""; sub(/^ +/, ""); print }'; }
# The drive's files and the registry values this installer may touch, temporary folders aside.
state() {
    (cd "$drive" && find . -path './users/*/Temp' -prune -o -print | sort)
    for v in DisplayName DisplayVersion Publisher DisplayIcon UninstallString; do echo "$v=$(value "$key" "$v")"; done
    echo "SCRNSAVE.EXE=$(value "$desktop" SCRNSAVE.EXE)"
}
[ ! -e "$system/Kestrune.scr" ] || fail "a Kestrune.scr is in the system folder before the install"
wine_run reg add "$desktop" /v SCRNSAVE.EXE /d '' /f >/dev/null 2>&1 </dev/null
wine_run reg delete "$desktop" /v SCRNSAVE.EXE /f >/dev/null 2>&1 </dev/null || true
state >"$work/before"

wine_run "$setup" /S /SAVER </dev/null || fail "the silent install failed"
cmp -s "$system/Kestrune.scr" "$scr" || fail "the system folder does not hold the built Kestrune.scr"
[ "$(value "$key" DisplayName)" = Kestrune ] || fail "the uninstall entry's name: '$(value "$key" DisplayName)'"
version=$(basename "$setup" | sed 's/^Kestrune-\(.*\)-setup\.exe$/\1/')
[ "$(value "$key" DisplayVersion)" = "$version" ] || fail "the uninstall entry's version: '$(value "$key" DisplayVersion)'"
[ "$(value "$key" Publisher)" = "The Kestrune authors" ] || fail "the uninstall entry's publisher"
[ "$(value "$key" DisplayIcon)" = 'C:\windows\system32\Kestrune.scr,0' ] || fail "the uninstall entry's icon: '$(value "$key" DisplayIcon)'"
uninstall=$(value "$key" UninstallString)
[ "$uninstall" = '"C:\Program Files\Kestrune\Uninstall.exe"' ] || fail "the uninstall command: '$uninstall'"
[ -f "$folder/Uninstall.exe" ] || fail "no uninstaller where the entry names it"
[ "$(value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\Kestrune.scr' ] || fail "/SAVER did not make Kestrune the screen saver"

# The uninstaller copies itself elsewhere and returns at once; its copy finishes the work.
wine_run "$folder/Uninstall.exe" /S </dev/null || fail "the silent uninstall failed to start"
wait_for 60 bash -c "[ ! -e '$folder' ] && [ ! -e '$system/Kestrune.scr' ]" || fail "the uninstall left files"
key_gone() { ! wine_run reg query "$key" >/dev/null 2>&1 </dev/null; }
wait_for 30 key_gone || fail "the uninstall entry stayed"
state >"$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstall did not leave the drive and the registry as they were"
echo "installer OK: $(basename "$setup")"
