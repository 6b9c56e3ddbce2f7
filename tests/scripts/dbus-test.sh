#!/usr/bin/env bash
# The saver's own windows keep off the session bus: Qt's accessibility bridge
# would connect to it and ask it questions as the first window is shown. The
# settings dialog stays readable by assistive technology, and connects.
set -euo pipefail
source "$(dirname "$0")/screen-checks.sh"
saver=$(realpath "$1")
work=$(mktemp -d)
own_runtime_dir "$work"
pids=()
trap stop_started EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb 800x600 || fail "no virtual screen"
pids+=("$xvfb_pid")
dbus-daemon --session --nofork --print-address=3 3>"$work/address" &
pids+=($!)
wait_for 30 test -s "$work/address" || fail "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS

bus() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "$@"; }
# on_bus PID: a connection to the bus belongs to the process.
on_bus() {
    local name
    for name in $(bus org.freedesktop.DBus.ListNames | grep -o '":[0-9.]*"' | tr -d '"'); do
        [ "$(bus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
             awk '/uint32/ { print $2 }')" = "$1" ] && return 0
    done
    return 1
}

cp "$saver" "$work/Kestrune.scr"
# With the Qt module it loads for its dialog and reports.
cp "$(dirname "$saver")/kestrune-qt.so" "$work/"
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/Kestrune.ini"
covered() { import -window root "$work/shot.png" 2>/dev/null && navy_and_silver_only "$work/shot.png"; }

"$work/Kestrune.scr" /s &
pids+=($!)
wait_for 60 covered || fail "the full-screen saver did not show its picture"
# Its first window was shown long ago: the bridge would have connected by now.
sleep 2
! on_bus "${pids[-1]}" || fail "the full-screen saver connected to the session bus"
kill "${pids[-1]}"

"$work/Kestrune.scr" /c &
pids+=($!)
wait_for 60 on_bus "${pids[-1]}" || fail "the settings dialog did not connect: this test sees no connection"
echo "Session bus OK"
