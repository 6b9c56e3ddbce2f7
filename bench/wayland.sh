#!/usr/bin/env bash
# The saver full screen natively on Wayland (a headless sway, pixman renderer)
# against the same saver on X11 (Xvfb), at the same size, with the default
# settings (the colour wheel and the ticker) and in stored colours: the CPU
# share of the saver and of the display server, and the saver's wake-ups a
# second. The two take turns, twice each. A compositor will not run as root:
# as root, sway and the saver run as the Wayland test's user.
#
#   bench/wayland.sh KESTRUNE_SCR [SECONDS] [WxH]
set -euo pipefail
scr=$(readlink -f "$1")
seconds=${2:-20}
size=${3:-1920x1080}
source "$(dirname "$0")/session.sh"
user=
if [ "$(id -u)" = 0 ]; then
  user=kestrune-wayland
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
chmod 755 "$work"
mkdir -p "$work/default" "$work/stored" "$work/run"
cp "$scr" "$work/default/Kestrune.scr"
cp "$scr" "$work/stored/Kestrune.scr"
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/stored/Kestrune.ini"
chmod 700 "$work/run"
[ -n "$user" ] && chown -R "$user" "$work/default" "$work/stored" "$work/run"
as_user() { if [ -n "$user" ]; then runuser -u "$user" -- "$@"; else "$@"; fi; }

echo "output ${size}" >"$work/sway.conf"
sed -i 's/^output \(.*\)/output HEADLESS-1 resolution \1\nxwayland disable/' "$work/sway.conf"
as_user env -u DISPLAY -u WAYLAND_DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$work/run" WLR_BACKENDS=headless \
  WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$work/sway.conf" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -e "$work/run/wayland-1" ] && break; sleep 0.1; done
sway=$(pgrep -n -x sway -u "${user:-$(id -un)}")
start_xvfb "$size" || { echo "no virtual screen" >&2; exit 1; }
server=$xvfb_pid

# measure NAME SERVER_PID ENV...: the saver in folder NAME under the server, in %.
measure() {
  local name=$1 host=$2 job pid t0 s0 h0 t1 s1 h1
  shift 2
  as_user env "$@" XDG_RUNTIME_DIR="$work/run" "$work/${name%-*}/Kestrune.scr" /s &
  job=$!
  sleep 3
  pid=$(pgrep -n -x Kestrune.scr -u "${user:-$(id -un)}")
  t0=$(ticks "$pid"); s0=$(switches "$pid"); h0=$(ticks "$host")
  sleep "$seconds"
  t1=$(ticks "$pid"); s1=$(switches "$pid"); h1=$(ticks "$host")
  kill "$pid"
  wait "$job" 2>/dev/null || true
  sleep 1
  awk -v n="$name" -v t=$((t1 - t0)) -v h=$((h1 - h0)) -v s=$((s1 - s0)) -v hz="$hz" -v d="$seconds" \
    'BEGIN { printf "%-18s saver %5.2f %%  server %5.2f %%  wake-ups %5.1f/s\n", n, 100 * t / hz / d, 100 * h / hz / d, s / d }'
}
echo "$size, $seconds s each, % of one core"
for round in 1 2; do
  for settings in default stored; do
    measure "$settings-wayland" "$sway" -u DISPLAY WAYLAND_DISPLAY=wayland-1
    measure "$settings-x11" "$server" -u WAYLAND_DISPLAY DISPLAY="$DISPLAY"
  done
done
pkill -u "${user:-$(id -un)}" -x sway || true
