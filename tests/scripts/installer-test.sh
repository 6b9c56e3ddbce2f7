#!/usr/bin/env bash
# The Windows installer under Wine: a silent install puts Kestrune.scr in the
# 64-bit system folder, registers the uninstall entry (name, version,
# publisher, icon, size) and, with /SAVER, makes Kestrune the user's screen
# saver; a silent uninstall takes all of it away, the settings saved beside the
# installed program too, and leaves the drive and the user's screen-saver
# choice as it found them, unless the user chose again since.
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

own_wine_prefix "$work"
wine_run cmd /c exit >/dev/null 2>&1 </dev/null   # the prefix exists from here on
drive="$KESTRUNE_WINEPREFIX/drive_c"
system="$drive/windows/system32"
folder="$drive/Program Files/Kestrune"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestrune'
desktop='HKCU\Control Panel\Desktop'
start_xvfb 640x480 || fail "no virtual screen"
xvfb=$xvfb_pid

# value KEY NAME: the data of a registry value, or nothing.
# A query that fails is asked once more (a busy machine's Wine may fail one);
# an absent value gives nothing.
value() {
    local out
    out=$(wine_run reg query "$1" /v "$2" 2>/dev/null </dev/null) || out=$(wine_run reg query "$1" /v "$2" 2>/dev/null </dev/null) || true
    printf '%s\n' "$out" | tr -d '\r' | awk -v n="$2" '$1 == n { $1 = $2 = ""; sub(/^ +/, ""); print }'
}
# set_value KEY NAME DATA: sets it; with no DATA, deletes it.
set_value() {
    if [ $# -ge 3 ]; then wine_run reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1 </dev/null
    else wine_run reg delete "$1" /v "$2" /f >/dev/null 2>&1 </dev/null || true; fi
}
has_key() { wine_run reg query "$1" >/dev/null 2>&1 </dev/null; }
# The drive's files and the registry values this installer may touch, temporary folders aside.
state() {
    (cd "$drive" && find . -path './users/*/Temp' -prune -o -print | sort)
    for v in DisplayName DisplayVersion Publisher DisplayIcon UninstallString; do echo "$v=$(value "$key" "$v")"; done
    for v in SCRNSAVE.EXE ScreenSaveActive; do
        if wine_run reg query "$desktop" /v "$v" >/dev/null 2>&1 </dev/null; then echo "$v=$(value "$desktop" "$v")"
        else echo "$v absent"; fi
    done
    has_key 'HKCU\Software\Kestrune' && echo "HKCU\Software\Kestrune present" || true
}
[ ! -e "$system/Kestrune.scr" ] || fail "a Kestrune.scr is in the system folder before the install"

install() {
    wine_run "$setup" /S /SAVER </dev/null || fail "the silent install failed"
    cmp -s "$system/Kestrune.scr" "$scr" || fail "the system folder does not hold the built Kestrune.scr"
    [ "$(value "$key" DisplayName)" = Kestrune ] || fail "the uninstall entry's name: '$(value "$key" DisplayName)'"
    local version
    version=$(basename "$setup" | sed 's/^Kestrune-\(.*\)-setup\.exe$/\1/')
    [ "$(value "$key" DisplayVersion)" = "$version" ] || fail "the uninstall entry's version: '$(value "$key" DisplayVersion)'"
    [ "$(value "$key" Publisher)" = "The Kestrune authors" ] || fail "the uninstall entry's publisher"
    [ "$(value "$key" DisplayIcon)" = 'C:\windows\system32\Kestrune.scr,0' ] || fail "the uninstall entry's icon: '$(value "$key" DisplayIcon)'"
    uninstall=$(value "$key" UninstallString)
    [ "$uninstall" = '"C:\Program Files\Kestrune\Uninstall.exe"' ] || fail "the uninstall command: '$uninstall'"
    [ -f "$folder/Uninstall.exe" ] || fail "no uninstaller where the entry names it"
    # What the installed programs list says it takes: both files, in kilobytes.
    local size=$(( $(value "$key" EstimatedSize) ))
    local files=$(( ($(stat -c %s "$system/Kestrune.scr") + $(stat -c %s "$folder/Uninstall.exe")) / 1024 ))
    [ "$size" -ge "$files" ] && [ "$size" -le $(( files + 8 )) ] || fail "EstimatedSize $size KB for $files KB of files"
    [ "$(value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\Kestrune.scr' ] || fail "/SAVER did not make Kestrune the screen saver"
    [ "$(value "$desktop" ScreenSaveActive)" = 1 ] || fail "/SAVER did not turn the screen saver on"
}

# The installed program saves its settings beside itself, where the folder may be written.
save_in_installed_copy() {
    wine_run "$system/Kestrune.scr" </dev/null & local pid=$!
    wait_for 60 bash -c "xwininfo -name 'About Kestrune XE' >/dev/null 2>&1" || fail "the installed program showed no dialog"
    local id
    id=$(xdotool search --name '^About Kestrune XE$' | head -1)
    wait_for 30 bash -c "[ \"\$(xdotool getwindowfocus 2>/dev/null)\" = $id ]" || fail "the dialog did not take the keyboard"
    xdotool key Return
    wait_for 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "Enter did not close the installed program's dialog"
    [ -f "$system/Kestrune.ini" ] || fail "the installed program saved no settings beside itself"
}

uninstall() {
    # The uninstaller copies itself elsewhere and returns at once; its copy finishes the work.
    wine_run "$folder/Uninstall.exe" /S </dev/null || fail "the silent uninstall failed to start"
    wait_for 60 bash -c "[ ! -e '$folder' ] && [ ! -e '$system/Kestrune.scr' ]" || fail "the uninstall left files"
    key_gone() { ! has_key "$key"; }
    wait_for 30 key_gone || fail "the uninstall entry stayed"
}

# Round 1: no saver chosen before; install, save in the installed copy,
# uninstall: the drive and the desktop values as they were.
set_value "$desktop" SCRNSAVE.EXE
set_value "$desktop" ScreenSaveActive 0
state >"$work/before"
install
save_in_installed_copy
uninstall
state >"$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstall did not leave the drive and the registry as they were"

# Round 2: another saver chosen before comes back, and the switch as it was.
set_value "$desktop" SCRNSAVE.EXE 'C:\windows\system32\other.scr'
set_value "$desktop" ScreenSaveActive 0
state >"$work/before"
install
uninstall
state >"$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstall did not give the earlier saver back"

# Round 3: a choice the user made after the install stays.
install
set_value "$desktop" SCRNSAVE.EXE 'C:\windows\system32\mine.scr'
uninstall
[ "$(value "$desktop" SCRNSAVE.EXE)" = 'C:\windows\system32\mine.scr' ] || fail "the uninstall undid the user's own later choice"
[ "$(value "$desktop" ScreenSaveActive)" = 0 ] || fail "the screen saver's switch is not as before the install"
! has_key 'HKCU\Software\Kestrune' || fail "the installer's record of the earlier choice stayed"
echo "installer OK: $(basename "$setup")"
