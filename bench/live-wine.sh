#!/usr/bin/env bash
# The Windows program under Wine against the Win32 floor program under Wine,
# full screen on a virtual X server: the CPU share of each program plus
# Wine's server and the X server, and the saver's frames per second.
#
#   bench/live-wine.sh KESTRUNE_SCR FLOOR_EXE [SECONDS] [WxH]
#
# As bench/live.sh: default settings (no settings file), the two programs take
# turns twice each, frames counted from the colour wheel in two screenshots.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
scr=$(readlink -f "$1")
floor=$(readlink -f "$2")
seconds=${3:-20}
size=${4:-1920x1080}

work=$(mktemp -d)
server=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$scr" "$work/Kestrune.scr"
cp "$floor" "$work/floor.exe"
hz=$(getconf CLK_TCK)
export KESTRUNE_WINEPREFIX=${KESTRUNE_WINEPREFIX:-$here/../build-win/wine-prefix}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Wine's server (wineserver64 on this system): the one started last.
wineserver_ticks() { local p; p=$(pgrep -n wineserver) && ticks "$p" || echo 0; }
wheel_position() { bash "$here/../scripts/wheel-frame.sh" "$work/shot.miff"; }

measure() {
  local name=$1
  shift
  "$here/../scripts/wine-run.sh" "$@" >/dev/null 2>&1 &
  program=$!
  sleep 5
  local t0 p0 s0 w0 t1 p1 s1 w1
  t0=$(date +%s%N); p0=$(ticks "$program"); s0=$(ticks "$server"); w0=$(wineserver_ticks)
  sleep "$seconds"
  t1=$(date +%s%N); p1=$(ticks "$program"); s1=$(ticks "$server"); w1=$(wineserver_ticks)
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
    -v fps="$fps" -v n="$name" \
    'BEGIN { secs = t / 1e9; printf "%s %.1f %.1f %.1f %s\n", n, 100 * p / hz / secs, 100 * w / hz / secs, 100 * s / hz / secs, fps }'
}

printf '%-10s %-9s %9s %11s %9s %9s %6s\n' size program "cpu %" "wineserver %" "X cpu %" "total %" fps
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
read -r -t 30 -u "$fd" number
export DISPLAY=":$number"
floor_total=0 saver_total=0
for round in 1 2; do
  for name in floor kestrune; do
    if [ "$name" = floor ]; then line=$(measure floor "$work/floor.exe"); else line=$(measure kestrune "$work/Kestrune.scr" /s); fi
    read -r _ cpu wcpu xcpu fps <<<"$line"
    total=$(awk -v a="$cpu" -v b="$wcpu" -v c="$xcpu" 'BEGIN { printf "%.1f", a + b + c }')
    printf '%-10s %-9s %9s %11s %9s %9s %6s\n' "$size" "$name" "$cpu" "$wcpu" "$xcpu" "$total" "$fps"
    if [ "$name" = floor ]; then floor_total=$(awk -v a="$floor_total" -v b="$total" 'BEGIN { print a + b }')
    else saver_total=$(awk -v a="$saver_total" -v b="$total" 'BEGIN { print a + b }'); fi
  done
done
awk -v s="$saver_total" -v f="$floor_total" -v z="$size" \
  'BEGIN { printf "%-10s Windows: kestrune / floor under Wine (program + wineserver + X server): %.2f\n", z, s / f }'
