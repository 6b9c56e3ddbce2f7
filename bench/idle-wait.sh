#!/usr/bin/env bash
# What waiting for the idle time costs: kestrune-idle against swayidle, both
# watching a headless sway for ten minutes' idleness: wake-ups over 10 s (all
# threads' voluntary switches) and resident and proportional memory after it.
# As root, sway and both run as a user made for the run, removed after it.
#   bench/idle-wait.sh KESTRUNE_IDLE
set -euo pipefail
source "$(dirname "$0")/../tests/scripts/screen-checks.sh"
idle=$(realpath "$1")
work=$(mktemp -d)
pids=()
user=
trap 'kill "${pids[@]}" 2>/dev/null; end_user; rm -rf "$work"' EXIT
if [ "$(id -u)" = 0 ]; then
    make_user
    user=$run_user
fi
mkdir -p -m 700 "$work/run"
chmod 755 "$work"
[ -n "$user" ] && chown "$user" "$work/run"
as_user_bg() {
    local command=(env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/run" HOME="$work")
    [ -z "$user" ] || command=(setpriv --reuid="$user" --regid="$user" --clear-groups -- "${command[@]}")
    "${command[@]}" "$@" &
    pids+=($!)
}
as_user_bg env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c /dev/null >/dev/null 2>&1
wait_for 30 eval 'ls "$work"/run/wayland-[0-9] >/dev/null 2>&1'
display=$(cd "$work/run" && ls wayland-[0-9] | head -1)
as_user_bg env WAYLAND_DISPLAY="$display" "$idle" --idle 600
kestrune=$!
as_user_bg env WAYLAND_DISPLAY="$display" swayidle timeout 600 true
swayidle=$!
switches() { awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }' /proc/"$1"/task/*/status; }
memory() { awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } END { printf "%.1f MiB resident, %.1f MiB proportional", r / 1024, p / 1024 }' /proc/"$1"/smaps_rollup; }
sleep 2
declare -A before
for pid in "$kestrune" "$swayidle"; do before[$pid]=$(switches "$pid"); done
sleep 10
for name in kestrune-idle swayidle; do
    pid=$kestrune
    [ "$name" = swayidle ] && pid=$swayidle
    echo "$name: $(( $(switches "$pid") - before[$pid] )) wake-ups in 10 s, $(memory "$pid"), $(ls /proc/"$pid"/task | wc -l) thread(s)"
done
