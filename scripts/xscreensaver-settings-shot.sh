#!/usr/bin/env bash
# xscreensaver-settings-shot.sh BUILD OUT.png: a picture of xscreensaver-settings
# with Kestrune picked, from the Debian package laid over /usr (with-package.sh).
set -euo pipefail
source "$(dirname "$0")/xvfb.sh"
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KESTRUNE_WORK:-}" ]; then
    exec bash "$here/with-package.sh" "$1" bash "$0" "$1" "$(realpath -m "$2")"
fi
out=$2
work=$KESTRUNE_WORK
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

start_xvfb 1024x720 || { echo "no virtual screen" >&2; exit 1; }
pids+=("$xvfb_pid")
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)

home="$work/home"
mkdir -p "$home"
printf 'mode: one\nselected: 0\nlock: False\nsplash: False\ntimeout: 0:30:00\nprograms: \"Kestrune\"  Kestrune.scr -root \\n\n' >"$home/.xscreensaver"
chown -R nobody:nogroup "$home"
as_user_bg() { ( exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@" ) & }
as_user_bg xscreensaver --no-splash >/dev/null 2>&1
pids+=($!)
sleep 2
as_user_bg xscreensaver-settings >"$work/settings.log" 2>&1
pids+=($!)
# Its preview runs Kestrune inside the settings window.
for _ in $(seq 300); do pgrep -x Kestrune.scr >/dev/null && break; sleep 0.1; done
sleep 3
import -window root "$out"
echo "wrote $out"
