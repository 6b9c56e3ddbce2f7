#!/usr/bin/env bash
# The whole saver against the floor program, full screen on a virtual X server:
# the CPU share of each program plus the X server's, its wake-ups (context
# switches of all its threads) per second, and the frames per second.
# With --wine, the Windows program against the Win32 floor program, both under
# Wine, with the share of Wine's server added.
#
#   bench/live.sh [--wine] KESTRUNE_SCR FLOOR [SECONDS] [WxH ...]
#
# The saver runs with the default settings (no settings file: the colour wheel
# and the ticker), then as "stored" in stored colours with neither, where a
# frame sends only what changed. The programs take turns on the same server,
# twice each, so a noisy machine hits all alike.
# Frames are counted from the colour wheel: the background advances 3 steps of
# the wheel per frame and repeats every 510 frames (20.4 s), so two screenshots
# 17 s apart tell how many frames passed between them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
wine=
if [ "${1:-}" = --wine ]; then
  wine=1
  shift
fi
scr=$(readlink -f "$1")
floor=$(readlink -f "$2")
seconds=${3:-20}
shift $(( $# >= 3 ? 3 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)

source "$(dirname "$0")/session.sh"
# A copy of its own, so that no settings file beside the build is read; and
# one beside the stored colours' settings (navy and silver, nothing on).
cp "$scr" "$work/Kestrune.scr"
mkdir "$work/stored"
cp "$scr" "$work/stored/Kestrune.scr"
printf '\x00\x00\x80\x00\xc0\xc0\xc0\x00\x00\x00\x00\x00' >"$work/stored/Kestrune.ini"
hz=$(getconf CLK_TCK)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Every time one of its threads went to sleep or was put aside.
switches() { cat "/proc/$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'; }

if [ -n "$wine" ]; then
  export KESTRUNE_WINEPREFIX=${KESTRUNE_WINEPREFIX:-$here/../build-win/wine-prefix}
  launcher=("$here/../scripts/wine-run.sh")
  # Wine starts more slowly. Its server is this user's for this prefix: the
  # one working in the folder Wine names after the prefix's device and inode.
  warmup=5
  wine_server() {
    local dir p
    dir=$(printf 'server-%x-%x' "0x$(stat -c %D "$KESTRUNE_WINEPREFIX")" "$(stat -c %i "$KESTRUNE_WINEPREFIX")")
    for p in $(pgrep -u "$(id -u)" wineserver); do
      [ "$(basename "$(readlink "/proc/$p/cwd")")" = "$dir" ] && { echo "$p"; return 0; }
    done
    return 1
  }
  wine_ticks() { local p; p=$(wine_server) && ticks "$p" || echo 0; }
  ratio="Windows: kestrune / floor under Wine (program + wineserver + X server)"
else
  launcher=()
  warmup=3
  wine_ticks() { echo 0; }
  ratio="kestrune / floor (saver + X server)"
fi

wheel_position() { bash "$here/../scripts/wheel-frame.sh" "$work/shot.miff"; }

# Runs one program for the measured time; prints its share, Wine's server's and
# the X server's (per cent of one core) and, for the saver, its frame rate.
measure() {
  local name=$1
  shift
  # Started straight from here (wine-run.sh ends in exec): its process is the one measured.
  "${launcher[@]}" "$@" >/dev/null 2>&1 &
  program=$!
  sleep "$warmup"
  local t0 p0 s0 w0 c0 t1 p1 s1 w1 c1
  t0=$(date +%s%N); p0=$(ticks "$program"); s0=$(ticks "$server"); w0=$(wine_ticks); c0=$(switches "$program")
  sleep "$seconds"
  t1=$(date +%s%N); p1=$(ticks "$program"); s1=$(ticks "$server"); w1=$(wine_ticks); c1=$(switches "$program")
  local fps=-
  if [ "$name" = kestrune ]; then
    local f0 f1 u0 u1
    read -r u0 f0 <<<"$(wheel_position)"
    sleep 17
    read -r u1 f1 <<<"$(wheel_position)"
    fps=$(awk -v a="$f0" -v b="$f1" -v t="$(( u1 - u0 ))" 'BEGIN { printf "%.1f", ((b - a + 510) % 510) / (t / 1e9) }')
  fi
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
  awk -v p="$(( p1 - p0 ))" -v w="$(( w1 - w0 ))" -v s="$(( s1 - s0 ))" -v hz="$hz" -v t="$(( t1 - t0 ))" \
    -v fps="$fps" -v n="$name" -v c="$(( c1 - c0 ))" \
    'BEGIN { secs = t / 1e9; printf "%s %.1f %.1f %.1f %s %.1f\n", n, 100 * p / hz / secs, 100 * w / hz / secs, 100 * s / hz / secs, fps, c / secs }'
}

# One row; the column of Wine's server only under Wine.
row() {
  if [ -n "$wine" ]; then printf '%-10s %-9s %9s %12s %9s %9s %6s %8s\n' "$@"
  else printf '%-10s %-9s %9s %9s %9s %6s %8s\n' "${@:1:3}" "${@:5}"; fi
}

row size program "cpu %" "wineserver %" "X cpu %" "total %" fps "wakes/s"
for size in "${sizes[@]}"; do
  start_xvfb "$size" || { echo "no virtual screen of $size" >&2; exit 1; }
  server=$xvfb_pid
  floor_total=0 saver_total=0 stored_total=0
  declare -A wakes=([floor]=0 [kestrune]=0 [stored]=0)
  for round in 1 2; do
    for name in floor kestrune stored; do
      case $name in
        floor) line=$(measure floor "$floor") ;;
        kestrune) line=$(measure kestrune "$work/Kestrune.scr" /s) ;;
        stored) line=$(measure stored "$work/stored/Kestrune.scr" /s) ;;
      esac
      read -r _ cpu wcpu xcpu fps wake <<<"$line"
      total=$(awk -v a="$cpu" -v b="$wcpu" -v c="$xcpu" 'BEGIN { printf "%.1f", a + b + c }')
      row "$size" "$name" "$cpu" "$wcpu" "$xcpu" "$total" "$fps" "$wake"
      wakes[$name]=$(awk -v a="${wakes[$name]}" -v b="$wake" 'BEGIN { print a + b }')
      case $name in
        floor) floor_total=$(awk -v a="$floor_total" -v b="$total" 'BEGIN { print a + b }') ;;
        kestrune) saver_total=$(awk -v a="$saver_total" -v b="$total" 'BEGIN { print a + b }') ;;
        stored) stored_total=$(awk -v a="$stored_total" -v b="$total" 'BEGIN { print a + b }') ;;
      esac
    done
  done
  awk -v s="$saver_total" -v f="$floor_total" -v z="$size" -v r="$ratio" \
    'BEGIN { printf "%-10s %s: %.2f\n", z, r, s / f }'
  awk -v s="$stored_total" -v f="$floor_total" -v z="$size" -v r="${ratio/kestrune/stored colours}" \
    'BEGIN { printf "%-10s %s: %.2f\n", z, r, s / f }'
  awk -v k="${wakes[kestrune]}" -v s="${wakes[stored]}" -v f="${wakes[floor]}" -v z="$size" \
    'BEGIN { printf "%-10s wake-ups / floor: kestrune %.2f, stored colours %.2f\n", z, k / f, s / f }'
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
done
