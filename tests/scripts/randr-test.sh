#!/usr/bin/env bash
# The full-screen saver follows a change of the screen's size without a window
# manager: an Xephyr screen (on a virtual Xvfb one) is resized through RandR and
# the saver's window and picture follow, larger and then smaller.
set -euo pipefail
source "$(dirname "$0")/screen-checks.sh"
saver=$(realpath "$1")
work=$(mktemp -d)
own_runtime_dir "$work"
pids=()
trap stop_started EXIT
shots=${KESTRUNE_ARTIFACTS:-$(dirname "$saver")/e2e-artifacts}/RandR
fail() { echo "FAIL: $*" >&2; mkdir -p "$shots"; cp "$work"/*.png "$shots"/ 2>/dev/null || true; exit 1; }

start_xvfb 1280x1024 || fail "no virtual screen"
pids+=("$xvfb_pid")
exec {fd}<> <(:)
Xephyr -displayfd "$fd" -screen 800x600 -nolisten tcp -noreset >/dev/null 2>&1 &
pids+=($!)
read -r -t 30 -u "$fd" inner
export DISPLAY=":$inner"

cp "$saver" "$work/Kestrune.scr"
# With the Qt module it loads for its dialog and reports.
cp "$(dirname "$saver")/kestrune-qt.so" "$work/"
# Navy and silver, no colour wheel, no ticker: the picture holds those two colours only.
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/Kestrune.ini"
"$work/Kestrune.scr" /s &
pids+=($!)

size_is() { xwininfo -name Form1 2>/dev/null | tr -d ' ' | grep -qx "Width:$1" &&
            xwininfo -name Form1 2>/dev/null | tr -d ' ' | grep -qx "Height:$2"; }
covered() { import -window root "$work/$1.png" 2>/dev/null && navy_and_silver_only "$work/$1.png"; }

wait_for 30 size_is 800 600 || fail "the saver did not cover 800x600"
for size in 1024x768 640x480; do
    xrandr -s "$size" >/dev/null
    wait_for 30 size_is "${size%x*}" "${size#*x}" || fail "the window did not follow the screen to $size"
    wait_for 30 covered "$size" || fail "the picture does not cover the screen at $size"
done
echo "RandR OK"
