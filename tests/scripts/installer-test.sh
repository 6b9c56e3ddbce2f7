#!/usr/bin/env bash
# The Windows installer under Wine: a silent install puts Kestrune.scr in the
# 64-bit system folder, registers the uninstall entry (name, version,
# publisher, icon, size) and, with /SAVER, makes Kestrune the user's screen
# saver; a silent uninstall takes all of it away, the settings saved beside the
# installed program too, and leaves the drive and the user's screen-saver
# choice as it found them, unless the user chose again since. A Kestrune running
# from the system folder is closed by either; one that cannot be closed has its
# file replaced or removed at the next restart, and both exit with 3010.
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

# start_installed: the installed program's settings dialog, its process in running.
# The script itself, not through wine_run, so that the id is the program's own
# (the script ends in Wine's exec of it).
start_installed() {
    "$here/../../scripts/wine-run.sh" "$system/Kestrune.scr" </dev/null &
    running=$!
    wait_for 60 bash -c "xwininfo -name 'About Kestrune XE' >/dev/null 2>&1" || fail "the installed program showed no dialog"
}
# The installed program saves its settings beside itself, where the folder may be written.
save_in_installed_copy() {
    start_installed
    local pid=$running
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

# Round 4: the installed program running (its settings), an older copy: a
# silent install closes it and puts the new one in place, a silent uninstall
# closes it and takes all away.
ended() { wait_for 30 eval '! kill -0 "$running" 2>/dev/null'; }
install
printf old >>"$system/Kestrune.scr"
start_installed
install
ended || fail "the install did not close the running Kestrune"
start_installed
uninstall
ended || fail "the uninstall did not close the running Kestrune"

# windows_exit_code LINE: runs the command line in Windows' shell and gives
# its whole exit code, of which Wine hands Linux only the low eight bits.
windows_exit_code() {
    printf '@%s\r\n@echo code %%errorlevel%%\r\n' "$1" >"$drive/kestrune-run.bat"
    wine_run cmd /c 'C:\kestrune-run.bat' </dev/null | tr -d '\r' | sed -n 's/^code //p'
    rm -f "$drive/kestrune-run.bat"
}

# Round 5: a running Kestrune that cannot close (stopped): the install leaves
# the new file to take its place at the restart and says so with 3010; the
# uninstall, run in place so that its exit code is its own, the same.
install
printf old >>"$system/Kestrune.scr"
cp "$system/Kestrune.scr" "$work/old.scr"
start_installed
kill -STOP "$running"
rc=$(windows_exit_code "\"Z:${setup//\//\\}\" /S")
[ "$rc" = 3010 ] || fail "the install over a Kestrune that cannot close exited with $rc"
cmp -s "$system/Kestrune.scr" "$work/old.scr" || fail "the file in use changed"
restart() {
    kill -CONT "$running"
    kill "$running"
    ended || fail "the stopped Kestrune did not end"
    wine_run wineboot -r >/dev/null 2>&1 </dev/null || fail "Wine did not restart"
}
restart
cmp -s "$system/Kestrune.scr" "$scr" || fail "after the restart the system folder does not hold the new Kestrune.scr"
[ ! -e "$system/Kestrune.scr.new" ] || fail "the new file stayed beside the old after the restart"
start_installed
kill -STOP "$running"
rc=$(windows_exit_code '"C:\Program Files\Kestrune\Uninstall.exe" /S _?=C:\Program Files\Kestrune')
[ "$rc" = 3010 ] || fail "the uninstall beside a Kestrune that cannot close exited with $rc"
! has_key "$key" || fail "the uninstall entry stayed"
restart
[ ! -e "$system/Kestrune.scr" ] || fail "after the restart Kestrune.scr is still in the system folder"
echo "installer OK: $(basename "$setup")"
